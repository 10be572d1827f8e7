// Where the sky turns for each area of the application, how it tilts with scrolling, and the easing
// that carries the view there.
const TAU = 2 * Math.PI;
const HEADINGS: Record<string, number> = {
  hot: 0.8 * Math.PI,
  play: Math.PI,
  messages: 1.2 * Math.PI,
  g: 1.4 * Math.PI,
  groups: 1.4 * Math.PI,
  notifications: 1.5 * Math.PI,
  profile: 1.6 * Math.PI,
  login: 1.7 * Math.PI,
  shop: 1.8 * Math.PI,
  settings: 0,
};
export const START_HEADING = Math.PI;
export const START_TILT = 0.3;
const EASING = 0.08;
const SETTLED = 0.001;

/** The heading for a path, or for the sidebar's reported position while it has one. */
export function headingTarget(path: string, sidebarPosition: number | undefined): number {
  if (sidebarPosition !== undefined) return 0.5 * Math.PI + 1.5 * Math.PI * sidebarPosition;
  const segment = path.split(/[/?#]/).find((part) => part !== '') ?? 'hot';
  return HEADINGS[segment] ?? Math.PI;
}

export function tiltTarget(scrollOffset: number): number {
  return START_TILT + 0.0002 * scrollOffset;
}

/** The signed difference from current to target along the shorter way round the circle. */
export function shorterWay(current: number, target: number): number {
  const difference = (((target - current) % TAU) + TAU) % TAU;
  return difference > Math.PI ? difference - TAU : difference;
}

/** One easing step of 8 % of the way (per 60th of a second; `frames` scales longer frames). */
export function easeAngle(current: number, target: number, frames = 1): number {
  const difference = shorterWay(current, target);
  if (Math.abs(difference) <= SETTLED) return current;
  const moved = current + difference * (1 - Math.pow(1 - EASING, frames));
  return ((moved % TAU) + TAU) % TAU;
}

export function isSettled(current: number, target: number): boolean {
  return Math.abs(shorterWay(current, target)) <= SETTLED;
}
