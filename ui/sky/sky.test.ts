import { describe, expect, it } from 'vitest';
import { catalogueStars, GENERATED_STAR_COUNT, generatedRows, spectralColor, toSkyPosition } from './catalogue';
import { easeAngle, headingTarget, shorterWay, tiltTarget } from './heading';
import { projectPosition } from './projection';
import { seededRandom } from './random';
import { NAMED_STARS } from './starCatalogue.data';

const PI = Math.PI;

describe('the seeded generator', () => {
  it('gives the first values of the 31-bit congruential sequence for a seed', () => {
    // the same sequence worked out with exact integers
    const expected: number[] = [];
    let state = 12345n;
    for (let i = 0; i < 5; i++) {
      state = (state * 1103515245n + 12345n) & 2147483647n;
      expected.push(Number(state) / 2147483647);
    }
    const random = seededRandom(12345);
    expect(Array.from({ length: 5 }, random)).toEqual(expected);
    expect(expected[0]).toBeCloseTo(1406932606 / 2147483647, 12);
  });

  it('repeats for the same seed and differs between seeds', () => {
    const a = seededRandom(42);
    const b = seededRandom(42);
    const c = seededRandom(43);
    const first = [a(), a(), a()];
    expect([b(), b(), b()]).toEqual(first);
    expect([c(), c(), c()]).not.toEqual(first);
  });
});

describe('catalogue positions', () => {
  it.each([
    // hours, minutes, degrees, arc minutes → RA, Dec in radians
    [0, 0, 0, 0, 0, 0],
    [6, 0, 90, 0, PI / 2, PI / 2],
    [12, 30, 45, 30, (12.5 / 24) * 2 * PI, (45.5 / 180) * PI],
    [18, 36, 38, 46, (18.6 / 24) * 2 * PI, ((38 + 46 / 60) / 180) * PI],
    // the arc minutes take the sign of the degrees, whichever sign they are written with
    [6, 45, -16, 42, (6.75 / 24) * 2 * PI, (-(16 + 42 / 60) / 180) * PI],
    [6, 45, -16, -42, (6.75 / 24) * 2 * PI, (-(16 + 42 / 60) / 180) * PI],
    // -0 degrees: just south of the equator
    [5, 32, -0, 17, (5 + 32 / 60) / 24 * 2 * PI, (-(17 / 60) / 180) * PI],
  ])('%i h %i m %i° %i′', (h, m, d, am, ra, dec) => {
    const position = toSkyPosition(h, m, d, am);
    expect(position.ra).toBeCloseTo(ra, 12);
    expect(position.dec).toBeCloseTo(dec, 12);
  });

  it('holds 388 named stars, then the generated ones, and every connection names a named star of its constellation', () => {
    expect(NAMED_STARS).toHaveLength(388);
    const stars = catalogueStars();
    expect(stars).toHaveLength(388 + GENERATED_STAR_COUNT);
    const names = new Set(NAMED_STARS.map((row) => row[0]));
    expect(names.size).toBe(388);
    const constellation = new Map(NAMED_STARS.map((row) => [row[0], row[7]]));
    // figure lines join stars of one constellation
    for (const row of NAMED_STARS) for (const partner of row[8] ?? []) expect(constellation.get(partner), `${row[0]} → ${partner}`).toBe(row[7]);
    expect(stars[388].name).toBe('TYC 1000');
    expect(stars.at(-1)!.name).toBe('TYC 3499');
  });

  it('draws the generated stars in the documented order from seed 12345', () => {
    const random = seededRandom(12345);
    const draws = Array.from({ length: 6 }, random);
    const [name, hours, minutes, degrees, arcMinutes, magnitude, spectralType] = generatedRows()[0];
    expect(name).toBe('TYC 1000');
    expect(hours).toBe(Math.floor(draws[0] * 24));
    expect(minutes).toBe(Math.floor(draws[1] * 60));
    expect(degrees).toBe(Math.floor((Math.asin(2 * draws[2] - 1) * 180) / PI));
    expect(arcMinutes).toBe(Math.abs(Math.floor((draws[3] - 0.5) * 60)));
    expect(magnitude).toBe(Math.round((4.5 + 2 * draws[4]) * 100) / 100);
    expect(spectralType).toMatch(/^[OBAFGKM]\d/);
  });

  it('sizes, brightens and colours stars by magnitude, connections and spectral type', () => {
    const sirius = catalogueStars().find((star) => star.name === 'Sirius')!;
    // f = 7.44 / 7.5 at magnitude -1.44; brightness (0.5 + 0.5f) × 1.2, capped at 1
    expect(sirius.size).toBeCloseTo(Math.sqrt(1 + 2.5 * (7.44 / 7.5)), 12);
    expect(sirius.brightness).toBe(1);
    const faint = catalogueStars()[388];
    const f = (6 - faint.magnitude) / 7.5;
    expect(faint.size).toBeCloseTo(Math.sqrt(1 + 2.5 * f), 12);
    expect(faint.brightness).toBeCloseTo(0.5 + 0.5 * f, 12);
    expect(spectralColor('A0')).toBe('202,215,255');
    expect(spectralColor('M2III')).toBe('255,187,123');
    expect(spectralColor('W')).toBe('255,255,255');
  });
});

describe('the projection', () => {
  const view = { heading: PI, tilt: 0.3, width: 1000, height: 600 };
  const scale = Math.hypot(1000, 600) / (0.67 * PI);

  it('puts the star the view faces at the centre', () => {
    const point = projectPosition(view, { ra: PI, dec: 0.3 })!;
    expect(point.x).toBeCloseTo(500, 9);
    expect(point.y).toBeCloseTo(300, 9);
  });

  it('projects stereographically: 60° away along the equator lies 2·tan(30°) scales out', () => {
    const point = projectPosition({ ...view, tilt: 0 }, { ra: PI + PI / 3, dec: 0 })!;
    expect(Math.abs(point.x - 500)).toBeCloseTo(2 * Math.tan(PI / 6) * scale, 6);
    expect(point.y).toBeCloseTo(300, 9);
  });

  it('puts northern stars above the centre and hides those behind the viewer', () => {
    const vega = catalogueStars().find((star) => star.name === 'Vega')!;
    const facingVega = { ...view, heading: vega.ra, tilt: 0 };
    expect(projectPosition(facingVega, vega)!.y).toBeLessThan(300);
    expect(projectPosition(facingVega, { ra: vega.ra + PI, dec: 0 })).toBeUndefined();
  });
});

describe('headings', () => {
  it.each([
    ['/hot', 0.8 * PI],
    ['', 0.8 * PI],
    ['/play', PI],
    ['/messages/12', 1.2 * PI],
    ['/g/lounge/chat/4', 1.4 * PI],
    ['/groups', 1.4 * PI],
    ['/notifications', 1.5 * PI],
    ['/profile#3', 1.6 * PI],
    ['/login', 1.7 * PI],
    ['/shop', 1.8 * PI],
    ['/settings', 0],
    ['/u/nova', PI],
  ])('%s turns the sky to its heading', (path, heading) => {
    expect(headingTarget(path, undefined)).toBeCloseTo(heading, 12);
  });

  it('follows the sidebar position while there is one', () => {
    expect(headingTarget('/settings', 0)).toBeCloseTo(0.5 * PI, 12);
    expect(headingTarget('/settings', 1)).toBeCloseTo(2 * PI, 12);
    expect(headingTarget('/settings', undefined)).toBe(0);
  });

  it('tilts by 0.2 for 1000 px of scrolling', () => {
    expect(tiltTarget(1000) - tiltTarget(0)).toBeCloseTo(0.2, 12);
  });

  it('eases 8 % of the way along the shorter way round', () => {
    // from /hot (0.8π) to /settings (0): down, not up through π
    const step = easeAngle(0.8 * PI, 0);
    expect(step).toBeCloseTo(0.8 * PI - 0.08 * 0.8 * PI, 12);
    // across zero: from 0.1 to 2π − 0.1 the short way is down through 0
    expect(shorterWay(0.1, 2 * PI - 0.1)).toBeCloseTo(-0.2, 12);
    expect(easeAngle(0.1, 2 * PI - 0.1)).toBeCloseTo(0.1 - 0.016, 12);
    expect(easeAngle(2 * PI - 0.01, 0.01)).toBeCloseTo(2 * PI - 0.0084, 12);
    // settled within 0.001: no further steps
    expect(easeAngle(1, 1.0005)).toBe(1);
  });

  it('reaches its target in ever smaller steps', () => {
    let heading = 0.8 * PI;
    for (let i = 0; i < 200; i++) heading = easeAngle(heading, 0);
    expect(Math.abs(shorterWay(heading, 0))).toBeLessThanOrEqual(0.001);
  });
});
