// The star catalogue: the named stars of starCatalogue.data.ts followed by 2,500 generated faint
// stars, each with the size, brightness and colour it is drawn with.
import { seededRandom } from './random';
import { NAMED_STARS } from './starCatalogue.data';

/** name, RA hours, RA minutes, Dec degrees, Dec arc minutes, magnitude, spectral type,
 *  constellation, the stars figure lines join it to */
export type CatalogueRow = readonly [
  name: string,
  hours: number,
  minutes: number,
  degrees: number,
  arcMinutes: number,
  magnitude: number,
  spectralType: string,
  constellation: string,
  connections?: readonly string[],
];

export interface SkyPosition {
  /** right ascension in radians */
  ra: number;
  /** declination in radians */
  dec: number;
}

export interface CatalogueStar extends SkyPosition {
  name: string;
  magnitude: number;
  spectralType: string;
  constellation: string;
  connections: readonly string[];
  size: number;
  brightness: number;
  /** "r,g,b" */
  color: string;
}

export const GENERATED_STAR_COUNT = 2500;
const GENERATED_SEED = 12345;
const GENERATED_TYPES = ['O9V', 'B5V', 'B8V', 'A0V', 'A3V', 'A7V', 'F0V', 'F5V', 'G0V', 'G5III', 'G8III', 'K0III', 'K2III', 'K5III', 'M0III', 'M2III'];
const SPECTRAL_COLORS: Record<string, string> = {
  O: '155,176,255',
  B: '170,191,255',
  A: '202,215,255',
  F: '248,247,255',
  G: '255,244,234',
  K: '255,210,161',
  M: '255,187,123',
};

/** Hours and minutes of right ascension, degrees and arc minutes of declination, to radians.
 *  The arc minutes take the sign of the degrees; -0 degrees is south of the equator. */
export function toSkyPosition(hours: number, minutes: number, degrees: number, arcMinutes: number): SkyPosition {
  const south = degrees < 0 || Object.is(degrees, -0);
  const declination = degrees + (south ? -1 : 1) * (Math.abs(arcMinutes) / 60);
  return { ra: ((hours + minutes / 60) / 24) * 2 * Math.PI, dec: (declination / 180) * Math.PI };
}

export function spectralColor(spectralType: string): string {
  return SPECTRAL_COLORS[spectralType.charAt(0)] ?? '255,255,255';
}

function star(row: CatalogueRow): CatalogueStar {
  const [name, hours, minutes, degrees, arcMinutes, magnitude, spectralType, constellation, connections = []] = row;
  const f = Math.min(1, Math.max(0, (6 - magnitude) / 7.5));
  const joined = connections.length > 0;
  return {
    name,
    ...toSkyPosition(hours, minutes, degrees, arcMinutes),
    magnitude,
    spectralType,
    constellation,
    connections,
    size: Math.sqrt(1 + 2.5 * f),
    brightness: Math.min(1, (0.5 + 0.5 * f) * (joined ? 1.2 : 1)),
    color: spectralColor(spectralType),
  };
}

/** The faint stars filling the catalogue out, drawn from seed 12345 in a fixed order per star. */
export function generatedRows(): CatalogueRow[] {
  const random = seededRandom(GENERATED_SEED);
  const rows: CatalogueRow[] = [];
  for (let index = 0; index < GENERATED_STAR_COUNT; index++) {
    const hours = Math.floor(random() * 24);
    const minutes = Math.floor(random() * 60);
    const degrees = Math.floor((Math.asin(2 * random() - 1) * 180) / Math.PI);
    const arcMinutes = Math.abs(Math.floor((random() - 0.5) * 60));
    const magnitude = Math.round((4.5 + 2 * random()) * 100) / 100;
    const u = random();
    const spectralType = GENERATED_TYPES[Math.floor(u * u * 16)];
    rows.push([`TYC ${1000 + index}`, hours, minutes, degrees, arcMinutes, magnitude, spectralType, '']);
  }
  return rows;
}

let built: CatalogueStar[] | undefined;

/** Every catalogue star, named ones first; made once. */
export function catalogueStars(): CatalogueStar[] {
  built ??= [...NAMED_STARS, ...generatedRows()].map(star);
  return built;
}
