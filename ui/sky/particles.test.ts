import { describe, expect, it } from 'vitest';
import { ParticleField, speedRange } from './particles';
import { DEFAULT_SETTINGS, readSettings } from './themeVariables';

function sequence(...values: number[]): () => number {
  let i = 0;
  return () => values[i++ % values.length];
}

describe('drifting particles', () => {
  it('start below the visible area with the configured count', () => {
    const field = new ParticleField({ ...DEFAULT_SETTINGS, count: 12 }, sequence(0.25, 0.5, 0.75));
    field.create(800, 600);
    expect(field.particles).toHaveLength(12);
    for (const p of field.particles) {
      expect(p.y).toBeGreaterThanOrEqual(600);
      expect(p.y).toBeLessThanOrEqual(1200);
      expect(Math.abs(p.drift)).toBeLessThanOrEqual(75);
    }
  });

  it('are pushed away from a pointer within 100 px, and not from one further off', () => {
    const field = new ParticleField(DEFAULT_SETTINGS, sequence(0.5));
    field.create(800, 600);
    const [p] = field.particles;
    Object.assign(p, { x: 400, y: 300, vx: 0, vy: 0, speed: 0 });
    field.particles = [p];
    field.step({ x: 350, y: 300 });
    // 50 px away: strength 0.5 × 50/100 to the right, then damped by 0.95
    expect(p.vx).toBeCloseTo(0.25 * 0.95, 12);
    expect(p.x).toBeCloseTo(400 + 0.25 * 0.95, 12);
    Object.assign(p, { x: 400, y: 300, vx: 0, vy: 0 });
    field.step({ x: 250, y: 300 });
    expect(p.vx).toBe(0);
  });

  it('rise, fade in and out, and start again below once well above the top', () => {
    const field = new ParticleField(DEFAULT_SETTINGS, sequence(0.5));
    field.create(800, 600);
    const [p] = field.particles;
    field.particles = [p];
    Object.assign(p, { y: p.startY });
    expect(field.opacity(p)).toBe(0);
    p.y = p.startY - 0.5 * (p.startY + 120);
    expect(field.opacity(p)).toBeCloseTo(DEFAULT_SETTINGS.opacity, 12);
    p.y = -0.21 * 600;
    field.step({ x: -1000, y: -1000 });
    expect(p.y).toBeGreaterThanOrEqual(600);
    expect(p.y).toBeLessThanOrEqual(650);
  });

  it('wrap around horizontally and scale with a resize', () => {
    const field = new ParticleField(DEFAULT_SETTINGS, sequence(0.5));
    field.create(800, 600);
    const [p] = field.particles;
    field.particles = [p];
    Object.assign(p, { x: 799, vx: 5, vy: 0, speed: 0 });
    field.step({ x: -1000, y: -1000 });
    expect(p.x).toBeLessThan(10);
    const y = p.y;
    field.resize(1600, 300);
    expect(p.y).toBeCloseTo(y / 2, 12);
  });

  it.each([
    [0.3, 0.8, [0.3, 0.8]],
    [0.8, 0.3, [0.3, 0.8]],
    // periods in seconds: 25 / bound
    [10, 25, [1, 2.5]],
  ])('take speeds %f to %f as %j', (speedMin, speedMax, expected) => {
    expect(speedRange({ speedMin, speedMax })).toEqual(expected);
  });
});

describe('theme variables', () => {
  const read = (values: Record<string, string>) => (name: string) => values[name] ?? '';

  it('read what the theme sets', () => {
    const settings = readSettings(read({ '--particles-enabled': ' 1', '--particle-mode': ' constellation', '--constellation-reveal-radius': '250', '--particle-count': '40' }));
    expect(settings).toMatchObject({ enabled: true, mode: 'constellation', revealRadius: 250, count: 40 });
  });

  it('fall back to the documented defaults for missing or bad values', () => {
    const settings = readSettings(
      read({
        '--particles-enabled': 'yes',
        '--particle-mode': 'sparkle',
        '--constellation-reveal-radius': 'wide',
        '--particle-count': '-3',
        '--particle-opacity': '7',
        '--particle-size-min': '9',
        '--particle-size-max': '4',
        '--particle-color-1': 'not a colour;',
      }),
    );
    expect(settings).toEqual({ ...DEFAULT_SETTINGS, enabled: false, mode: 'drift' });
    expect(readSettings(read({ '--particle-count': '100000' })).count).toBe(DEFAULT_SETTINGS.count);
  });
});
