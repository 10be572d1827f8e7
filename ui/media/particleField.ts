// The upload visualizer's particles: one per 1/256 of the progress, laid along a Hilbert curve over
// a 16 × 16 grid, each falling upwards with a little drag and bouncing off the side edges.
export const GRID = 16;
const CELLS = GRID * GRID;
const RISE = -0.3;
const DRAG = 0.98;
const BOUNCE = 0.8;

export interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  size: number;
  colour: string;
  /** where it started, as a fraction of the field: the part of the picture it shows */
  u: number;
  v: number;
}

/** The cell of index `d` on the Hilbert curve filling an n × n grid (n a power of two). */
export function hilbertCell(d: number, n = GRID): { x: number; y: number } {
  let x = 0;
  let y = 0;
  for (let s = 1, t = d; s < n; s *= 2, t = Math.floor(t / 4)) {
    const rx = 1 & (t / 2);
    const ry = 1 & (t ^ rx);
    if (ry === 0) {
      if (rx === 1) {
        x = s - 1 - x;
        y = s - 1 - y;
      }
      [x, y] = [y, x];
    }
    x += s * rx;
    y += s * ry;
  }
  return { x, y };
}

/** RGBA pixels of the picture scaled into the field, or none: then particles take random blues. */
export interface PixelTable {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

export class ParticleField {
  particles: Particle[] = [];
  width = 0;
  height = 0;

  constructor(
    private readonly random: () => number = Math.random,
    public pixels?: PixelTable,
  ) {}

  resize(width: number, height: number): void {
    this.width = width;
    this.height = height;
  }

  /** Adds particles until there are p / 100 × 256 of them. */
  progress(percent: number): void {
    const wanted = Math.floor((Math.min(100, Math.max(0, percent)) / 100) * CELLS);
    while (this.particles.length < wanted) this.particles.push(this.#particle(this.particles.length));
    const newest = this.particles[this.particles.length - 1];
    if (newest) newest.size = this.width / GRID;
  }

  reset(): void {
    this.particles = [];
  }

  step(): void {
    for (const p of this.particles) {
      p.vy += RISE;
      p.x += p.vx;
      p.y += p.vy;
      p.vx *= DRAG;
      p.vy *= DRAG;
      if (p.x < p.size || p.x > this.width - p.size) {
        p.vx = -p.vx * BOUNCE;
        p.x = Math.min(Math.max(p.x, p.size), this.width - p.size);
      }
    }
  }

  #particle(index: number): Particle {
    const cell = hilbertCell(index);
    const u = cell.x / GRID;
    const v = cell.y / GRID;
    return {
      x: u * this.width,
      y: v * this.height,
      vx: (this.random() - 0.5) * 2,
      vy: this.random() * 2 + 1,
      size: this.width / GRID,
      colour: this.#colourAt(u, v),
      u,
      v,
    };
  }

  #colourAt(u: number, v: number): string {
    const table = this.pixels;
    if (!table) return `rgb(${59 + 100 * this.random()} ${130 + 100 * this.random()} 246)`;
    const i = (Math.floor(v * table.height) * table.width + Math.floor(u * table.width)) * 4;
    return `rgb(${table.data[i]} ${table.data[i + 1]} ${table.data[i + 2]})`;
  }
}
