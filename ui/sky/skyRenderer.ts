// One frame of the night sky: the fixed layers from their offscreen canvas, then the twinkling
// catalogue stars, and around the pointer the constellation lines and the glow of their stars.
import { catalogueStars, type CatalogueStar } from './catalogue';
import { projector as makeProjector, type View } from './projection';
import { drawFixedLayers } from './skyLayers';
import type { Point } from './particles';

const STAR_MARGIN = 100;
const LINE_COLOR = '96,165,250';
const VIEW_EPSILON = 0.0005;

export interface SkyFrame extends View {
  /** seconds */
  time: number;
  pointer: Point;
  revealRadius: number;
}

interface Twinkle {
  phase: number;
  speed: number;
}

export class SkyRenderer {
  private readonly stars: CatalogueStar[] = catalogueStars();
  private readonly partners: number[][];
  private readonly twinkles: Twinkle[];
  private readonly xs: Float64Array;
  private readonly ys: Float64Array;
  private fixedView: View | undefined;

  constructor(
    private readonly fixedLayer: HTMLCanvasElement,
    random: () => number = Math.random,
  ) {
    const index = new Map(this.stars.map((star, i) => [star.name, i]));
    this.partners = this.stars.map((star) => star.connections.map((name) => index.get(name)).filter((i) => i !== undefined));
    this.twinkles = this.stars.map(() => ({ phase: 2 * Math.PI * random(), speed: 0.5 + 1.5 * random() }));
    this.xs = new Float64Array(this.stars.length);
    this.ys = new Float64Array(this.stars.length);
  }

  render(context: CanvasRenderingContext2D, frame: SkyFrame): void {
    const projector = makeProjector(frame);
    this.refreshFixedLayer(frame, projector);
    if (this.fixedLayer.width > 0 && this.fixedLayer.height > 0) context.drawImage(this.fixedLayer, 0, 0);
    this.placeStars(frame, projector);
    this.drawStars(context, frame);
    this.drawLines(context, frame);
    this.drawNearPointer(context, frame);
  }

  /** The fixed layers are drawn again only when the view has moved. */
  private refreshFixedLayer(view: View, projector: ReturnType<typeof makeProjector>): void {
    const last = this.fixedView;
    if (
      last &&
      last.width === view.width &&
      last.height === view.height &&
      Math.abs(last.heading - view.heading) < VIEW_EPSILON &&
      Math.abs(last.tilt - view.tilt) < VIEW_EPSILON
    ) {
      return;
    }
    this.fixedView = { heading: view.heading, tilt: view.tilt, width: view.width, height: view.height };
    this.fixedLayer.width = view.width;
    this.fixedLayer.height = view.height;
    const context = this.fixedLayer.getContext('2d');
    if (context) drawFixedLayers(context, view, projector);
  }

  private placeStars(frame: SkyFrame, projector: ReturnType<typeof makeProjector>): void {
    for (let i = 0; i < this.stars.length; i++) {
      const point = projector.project(this.stars[i].ra, this.stars[i].dec);
      const shown =
        point && point.x >= -STAR_MARGIN && point.y >= -STAR_MARGIN && point.x <= frame.width + STAR_MARGIN && point.y <= frame.height + STAR_MARGIN;
      this.xs[i] = shown ? point.x : NaN;
      this.ys[i] = shown ? point.y : NaN;
    }
  }

  private drawStars(context: CanvasRenderingContext2D, frame: SkyFrame): void {
    let color = '';
    for (let i = 0; i < this.stars.length; i++) {
      if (Number.isNaN(this.xs[i])) continue;
      const star = this.stars[i];
      const twinkle = Math.sin(frame.time * this.twinkles[i].speed + this.twinkles[i].phase);
      const brightness = star.brightness * twinkle * twinkle;
      if (brightness < 0.01) continue;
      if (star.color !== color) {
        color = star.color;
        context.fillStyle = `rgb(${color})`;
      }
      // whole pixels: a software canvas fills an aligned square several times faster than an
      // anti-aliased one, and at one or two pixels the brightness shows the size anyway
      const side = Math.max(1, Math.round(star.size));
      context.globalAlpha = brightness;
      context.fillRect(Math.round(this.xs[i] - side / 2), Math.round(this.ys[i] - side / 2), side, side);
    }
    context.globalAlpha = 1;
  }

  private nearness(i: number, frame: SkyFrame): number {
    const distance = Math.hypot(this.xs[i] - frame.pointer.x, this.ys[i] - frame.pointer.y);
    return distance < frame.revealRadius ? distance : Infinity;
  }

  private drawLines(context: CanvasRenderingContext2D, frame: SkyFrame): void {
    if (frame.revealRadius <= 0) return;
    context.lineWidth = 1.5;
    for (let i = 0; i < this.stars.length; i++) {
      if (this.partners[i].length === 0 || Number.isNaN(this.xs[i])) continue;
      for (const j of this.partners[i]) {
        if (Number.isNaN(this.xs[j])) continue;
        const nearer = Math.min(this.nearness(i, frame), this.nearness(j, frame));
        if (nearer === Infinity) continue;
        context.strokeStyle = `rgba(${LINE_COLOR},${(1 - nearer / frame.revealRadius) * 0.8})`;
        context.beginPath();
        context.moveTo(this.xs[i], this.ys[i]);
        context.lineTo(this.xs[j], this.ys[j]);
        context.stroke();
      }
    }
  }

  private drawNearPointer(context: CanvasRenderingContext2D, frame: SkyFrame): void {
    if (frame.revealRadius <= 0) return;
    for (let i = 0; i < this.stars.length; i++) {
      const star = this.stars[i];
      if (star.connections.length === 0 || Number.isNaN(this.xs[i])) continue;
      const distance = this.nearness(i, frame);
      if (distance === Infinity) continue;
      const a = 1 - distance / frame.revealRadius;
      const size = star.size * (1 + 0.5 * a);
      const brightness = star.brightness + (1 - star.brightness) * a;
      const x = this.xs[i];
      const y = this.ys[i];
      const radius = size * (2 + 2 * a);
      const glow = context.createRadialGradient(x, y, 0, x, y, radius);
      glow.addColorStop(0, `rgba(${star.color},${0.4 * a})`);
      glow.addColorStop(1, `rgba(${star.color},0)`);
      context.fillStyle = glow;
      context.fillRect(x - radius, y - radius, 2 * radius, 2 * radius);
      context.fillStyle = `rgba(${star.color},${brightness})`;
      context.beginPath();
      context.arc(x, y, size / 2, 0, 2 * Math.PI);
      context.fill();
    }
  }
}
