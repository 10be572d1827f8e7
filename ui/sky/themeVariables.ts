// The theme's settings for the background, read from the page root's computed style. A missing or
// unreadable value falls back to its default.
export interface SkySettings {
  enabled: boolean;
  mode: 'constellation' | 'drift';
  revealRadius: number;
  colors: [string, string, string];
  count: number;
  sizeMin: number;
  sizeMax: number;
  drift: number;
  speedMin: number;
  speedMax: number;
  opacity: number;
  blur: number;
}

export const DEFAULT_SETTINGS: SkySettings = {
  enabled: false,
  mode: 'drift',
  revealRadius: 200,
  colors: ['rgba(255,255,255,0.9)', 'rgba(147,197,253,0.8)', 'rgba(251,191,36,0.6)'],
  count: 30,
  sizeMin: 2,
  sizeMax: 5,
  drift: 150,
  speedMin: 0.3,
  speedMax: 0.8,
  opacity: 0.6,
  blur: 0,
};

/** Particles beyond this are a mistake in a style sheet, not a wish: the CPU draws every one. */
const MAX_COUNT = 500;
const COLOR_FORM = /^(#[0-9a-f]{3,8}|(rgb|rgba|hsl|hsla)\([\d\s.,%+-]+\)|[a-z]+)$/i;

type Read = (name: string) => string;

function numberOf(read: Read, name: string, fallback: number, max = Number.MAX_SAFE_INTEGER): number {
  const text = read(name).trim();
  const value = text === '' ? NaN : Number(text.replace(/px$/, ''));
  return Number.isFinite(value) && value >= 0 && value <= max ? value : fallback;
}

function isColor(text: string): boolean {
  if (typeof CSS !== 'undefined' && typeof CSS.supports === 'function') return CSS.supports('color', text);
  return COLOR_FORM.test(text);
}

function colorOf(read: Read, name: string, fallback: string): string {
  const text = read(name).trim();
  return text !== '' && isColor(text) ? text : fallback;
}

/** The settings from a style declaration's custom properties. */
export function readSettings(read: Read): SkySettings {
  const d = DEFAULT_SETTINGS;
  let sizeMin = numberOf(read, '--particle-size-min', d.sizeMin);
  let sizeMax = numberOf(read, '--particle-size-max', d.sizeMax);
  if (sizeMin > sizeMax) [sizeMin, sizeMax] = [d.sizeMin, d.sizeMax];
  return {
    enabled: read('--particles-enabled').trim() === '1',
    mode: read('--particle-mode').trim() === 'constellation' ? 'constellation' : 'drift',
    revealRadius: numberOf(read, '--constellation-reveal-radius', d.revealRadius),
    colors: [
      colorOf(read, '--particle-color-1', d.colors[0]),
      colorOf(read, '--particle-color-2', d.colors[1]),
      colorOf(read, '--particle-color-3', d.colors[2]),
    ],
    count: Math.round(numberOf(read, '--particle-count', d.count, MAX_COUNT)),
    sizeMin,
    sizeMax,
    drift: numberOf(read, '--particle-drift', d.drift),
    speedMin: numberOf(read, '--particle-speed-min', d.speedMin),
    speedMax: numberOf(read, '--particle-speed-max', d.speedMax),
    opacity: numberOf(read, '--particle-opacity', d.opacity, 1),
    blur: numberOf(read, '--particle-blur', d.blur),
  };
}

export function readRootSettings(root: HTMLElement = document.documentElement): SkySettings {
  const style = getComputedStyle(root);
  return readSettings((name) => style.getPropertyValue(name));
}
