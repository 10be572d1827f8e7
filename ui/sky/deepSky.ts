// The sky's fixed layers: 5,000 faint background stars, ten nebulae and twelve galaxies, laid out
// from fixed seeds at their real places on the sky (sizes are enlarged to be seen).
import { toSkyPosition, type SkyPosition } from './catalogue';
import { seededRandom } from './random';

export interface BackgroundStar extends SkyPosition {
  size: number;
  brightness: number;
  phase: number;
  speed: number;
}

export interface Lobe {
  /** offset from the cloud's centre, in units of its radius */
  dx: number;
  dy: number;
  rx: number;
  ry: number;
  rotation: number;
  intensity: number;
}

export interface Nebula extends SkyPosition {
  name: string;
  /** radius in radians of sky */
  radius: number;
  color: string;
  opacity: number;
  lobes: Lobe[];
}

export interface Galaxy extends SkyPosition {
  name: string;
  radius: number;
  rotation: number;
  tilt: number;
  color: string;
  opacity: number;
  kind: 'spiral' | 'elliptical';
  arms: 2 | 4;
  /** bright knots along the arms: arm, fraction of the way out */
  knots: { arm: number; along: number; spread: number }[];
}

export const BACKGROUND_STAR_COUNT = 5000;

/** Background stars from seed 42: RA, Dec, size, brightness, twinkle phase and speed. */
export function backgroundStars(): BackgroundStar[] {
  const random = seededRandom(42);
  return Array.from({ length: BACKGROUND_STAR_COUNT }, () => ({
    ra: 2 * Math.PI * random(),
    dec: Math.asin(2 * random() - 1),
    size: 0.1 + 0.5 * random(),
    brightness: 0.2 + 0.4 * random(),
    phase: 2 * Math.PI * random(),
    speed: 0.5 + 1.5 * random(),
  }));
}

// name, RA h m, Dec ° ', radius (radians), colour "r,g,b", opacity, further lobes
const NEBULAE: [string, number, number, number, number, number, string, number, number][] = [
  ['Orion Nebula', 5, 35, -5, -23, 0.09, '255,120,170', 0.22, 5],
  ['Carina Nebula', 10, 45, -59, -52, 0.12, '255,150,110', 0.2, 6],
  ['Lagoon Nebula', 18, 3, -24, -23, 0.08, '240,110,150', 0.18, 4],
  ['Eagle Nebula', 18, 18, -13, -49, 0.07, '150,200,255', 0.16, 4],
  ['North America Nebula', 20, 59, 44, 20, 0.11, '255,110,120', 0.16, 5],
  ['Rosette Nebula', 6, 33, 4, 59, 0.08, '255,100,130', 0.17, 6],
  ['Helix Nebula', 22, 29, -20, -50, 0.05, '110,220,230', 0.16, 3],
  ['Crab Nebula', 5, 34, 22, 1, 0.04, '180,170,255', 0.18, 3],
  ['Tarantula Nebula', 5, 38, -69, -6, 0.07, '255,140,200', 0.2, 5],
  ['Veil Nebula', 20, 51, 30, 40, 0.1, '120,180,255', 0.14, 6],
];

export function nebulae(): Nebula[] {
  return NEBULAE.map(([name, h, m, d, am, radius, color, opacity, further], index) => {
    const random = seededRandom(1001 + index);
    const lobes: Lobe[] = [
      { dx: 0, dy: 0, rx: 0.6 + 0.3 * random(), ry: 0.4 + 0.3 * random(), rotation: Math.PI * random(), intensity: 0.8 + 0.2 * random() },
    ];
    for (let i = 0; i < further; i++) {
      const angle = 2 * Math.PI * random();
      const distance = 0.3 + 0.5 * random();
      lobes.push({
        dx: Math.cos(angle) * distance,
        dy: Math.sin(angle) * distance,
        rx: 0.3 + 0.4 * random(),
        ry: 0.2 + 0.4 * random(),
        rotation: Math.PI * random(),
        intensity: 0.4 + 0.4 * random(),
      });
    }
    return { name, ...toSkyPosition(h, m, d, am), radius, color, opacity, lobes };
  });
}

// name, RA h m, Dec ° ', radius, rotation, tilt, colour, opacity, kind, arms
const GALAXIES: [string, number, number, number, number, number, number, number, string, number, 'spiral' | 'elliptical', 2 | 4][] = [
  ['Andromeda Galaxy', 0, 42, 41, 16, 0.1, 0.6, 0.75, '255,225,200', 0.5, 'spiral', 2],
  ['Triangulum Galaxy', 1, 33, 30, 39, 0.05, 1.1, 0.3, '200,215,255', 0.4, 'spiral', 4],
  ['Large Magellanic Cloud', 5, 23, -69, -45, 0.09, 0.3, 0.4, '230,225,255', 0.35, 'elliptical', 2],
  ['Small Magellanic Cloud', 0, 52, -72, -49, 0.06, 1.2, 0.4, '230,225,255', 0.3, 'elliptical', 2],
  ['Whirlpool Galaxy', 13, 29, 47, 11, 0.04, 0.2, 0.1, '210,220,255', 0.45, 'spiral', 2],
  ["Bode's Galaxy", 9, 55, 69, 3, 0.04, 2.6, 0.5, '255,230,205', 0.45, 'spiral', 2],
  ['Cigar Galaxy', 9, 55, 69, 40, 0.03, 1.0, 0.9, '255,210,190', 0.35, 'elliptical', 2],
  ['Sombrero Galaxy', 12, 39, -11, -37, 0.035, 0.1, 0.85, '255,235,210', 0.45, 'spiral', 2],
  ['Messier 87', 12, 30, 12, 23, 0.035, 0, 0.2, '255,225,190', 0.4, 'elliptical', 2],
  ['Centaurus A', 13, 25, -43, -1, 0.04, 0.8, 0.3, '255,220,190', 0.4, 'elliptical', 2],
  ['Pinwheel Galaxy', 14, 3, 54, 20, 0.05, 0.7, 0.05, '200,215,255', 0.4, 'spiral', 4],
  ['Sculptor Galaxy', 0, 47, -25, -17, 0.05, 0.9, 0.75, '240,225,210', 0.4, 'spiral', 2],
];

export function galaxies(): Galaxy[] {
  return GALAXIES.map(([name, h, m, d, am, radius, rotation, tilt, color, opacity, kind, arms]) => {
    const position = toSkyPosition(h, m, d, am);
    const random = seededRandom(Math.floor(position.ra * 1000) + 1);
    const knots = kind === 'spiral'
      ? Array.from({ length: arms * 8 }, (_, i) => ({ arm: Math.floor(i / 8), along: 0.2 + 0.75 * random(), spread: (random() - 0.5) * 0.1 }))
      : [];
    return { name, ...position, radius, rotation, tilt, color, opacity, kind, arms, knots };
  });
}
