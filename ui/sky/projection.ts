// Where a sky position lands on the canvas for a heading and a tilt: the sky is turned so that the
// heading's right ascension and the tilt's declination face the viewer, then projected
// stereographically around the canvas centre.
import type { SkyPosition } from './catalogue';

export interface View {
  heading: number;
  tilt: number;
  width: number;
  height: number;
}

export interface Projector {
  /** canvas pixels per unit of the projection plane */
  scale: number;
  /** the point on the canvas, or undefined behind the viewer */
  project(ra: number, dec: number): { x: number; y: number } | undefined;
}

const MIN_DEPTH = 0.01;

/** The projection for one frame: sines and cosines of the view are worked out once. */
export function projector(view: View): Projector {
  const scale = Math.hypot(view.width, view.height) / (0.67 * Math.PI);
  const cx = view.width / 2;
  const cy = view.height / 2;
  const cosH = Math.cos(view.heading);
  const sinH = Math.sin(view.heading);
  const cosT = Math.cos(view.tilt);
  const sinT = Math.sin(view.tilt);
  return {
    scale,
    project(ra, dec) {
      const cosDec = Math.cos(dec);
      const x = cosDec * Math.cos(ra);
      const y = cosDec * Math.sin(ra);
      const z = Math.sin(dec);
      // turned by -heading about the pole: the heading's meridian faces the viewer
      const forward = x * cosH + y * sinH;
      const side = -x * sinH + y * cosH;
      // turned by -tilt about the horizontal axis: the tilt's declination faces the viewer
      const depth = forward * cosT + z * sinT;
      const up = -forward * sinT + z * cosT;
      if (depth <= MIN_DEPTH) return undefined;
      return { x: cx + ((2 * side) / (1 + depth)) * scale, y: cy - ((2 * up) / (1 + depth)) * scale };
    },
  };
}

export function projectPosition(view: View, position: SkyPosition): { x: number; y: number } | undefined {
  return projector(view).project(position.ra, position.dec);
}

/** Whether a point lies on the canvas or within the margin around it. */
export function onCanvas(point: { x: number; y: number }, view: View, margin: number): boolean {
  return point.x >= -margin && point.y >= -margin && point.x <= view.width + margin && point.y <= view.height + margin;
}
