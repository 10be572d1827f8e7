// The drifting particles: motes that rise from below the window, drift sideways, fade in and out,
// and shy away from the pointer.
import type { SkySettings } from './themeVariables';

export interface Particle {
  x: number;
  y: number;
  startY: number;
  vx: number;
  vy: number;
  size: number;
  color: string;
  speed: number;
  drift: number;
}

export interface Point {
  x: number;
  y: number;
}

const PUSH_RADIUS = 100;
const PUSH_STRENGTH = 0.5;
const DAMPING = 0.95;
const LIFT = 0.02;
const RESPAWN_DRIFT = 75;

/** Speeds above 1 are periods: each bound becomes 25 divided by it, the smaller the minimum. */
export function speedRange(settings: Pick<SkySettings, 'speedMin' | 'speedMax'>): [number, number] {
  const { speedMin, speedMax } = settings;
  if (speedMin <= 1 && speedMax <= 1) return [Math.min(speedMin, speedMax), Math.max(speedMin, speedMax)];
  const a = 25 / Math.max(speedMin, 1e-6);
  const b = 25 / Math.max(speedMax, 1e-6);
  return [Math.min(a, b), Math.max(a, b)];
}

export class ParticleField {
  particles: Particle[] = [];
  width = 0;
  height = 0;
  private readonly sprites = new WeakMap<Particle, HTMLCanvasElement>();

  constructor(
    private readonly settings: SkySettings,
    private readonly random: () => number = Math.random,
  ) {}

  /** The configured number of particles, all below the visible area. */
  create(width: number, height: number): void {
    this.width = width;
    this.height = height;
    const [speedMin, speedMax] = speedRange(this.settings);
    const { sizeMin, sizeMax, colors, drift, count } = this.settings;
    this.particles = Array.from({ length: count }, () => {
      const y = height * (1 + this.random());
      return {
        x: this.random() * width,
        y,
        startY: y,
        vx: 0,
        vy: 0,
        size: sizeMin + this.random() * (sizeMax - sizeMin),
        color: colors[Math.floor(this.random() * 3) % 3],
        speed: speedMin + this.random() * (speedMax - speedMin),
        drift: (this.random() - 0.5) * drift,
      };
    });
  }

  /** A new size: positions scale with it. */
  resize(width: number, height: number): void {
    if (this.width > 0 && this.height > 0) {
      const sx = width / this.width;
      const sy = height / this.height;
      for (const p of this.particles) {
        p.x *= sx;
        p.y *= sy;
        p.startY *= sy;
      }
    }
    this.width = width;
    this.height = height;
  }

  /** How far a particle has risen, 0 to 1. */
  progress(p: Particle): number {
    const span = p.startY + 0.2 * this.height;
    return span > 0 ? Math.min(1, Math.max(0, (p.startY - p.y) / span)) : 0;
  }

  /** One step; `frames` is the step's length in 60ths of a second. */
  step(pointer: Point, frames = 1): void {
    for (const p of this.particles) {
      const dx = p.x - pointer.x;
      const dy = p.y - pointer.y;
      const distance = Math.hypot(dx, dy);
      if (distance < PUSH_RADIUS && distance > 0) {
        const strength = (PUSH_STRENGTH * (PUSH_RADIUS - distance)) / PUSH_RADIUS;
        p.vx += (dx / distance) * strength * frames;
        p.vy += (dy / distance) * strength * frames;
      }
      const damping = Math.pow(DAMPING, frames);
      p.vx *= damping;
      p.vy = p.vy * damping - LIFT * p.speed * frames;
      p.x += p.vx * frames;
      p.y += p.vy * frames;
      if (p.y < -0.2 * this.height) this.respawn(p);
      if (this.width > 0) p.x = ((p.x % this.width) + this.width) % this.width;
    }
  }

  private respawn(p: Particle): void {
    p.x = this.random() * this.width;
    p.y = this.height + this.random() * 50;
    p.startY = p.y;
    p.vx = 0;
    p.vy = 0;
    p.drift = (this.random() - 0.5) * 2 * RESPAWN_DRIFT;
  }

  /** The opacity fades in over the first tenth of the rise and out over the last. */
  opacity(p: Particle): number {
    const progress = this.progress(p);
    return this.settings.opacity * Math.min(1, progress / 0.1, (1 - progress) / 0.1);
  }

  draw(context: CanvasRenderingContext2D): void {
    for (const p of this.particles) {
      const opacity = this.opacity(p);
      if (opacity <= 0.01) continue;
      const sprite = this.sprite(p);
      const x = p.x + p.drift * this.progress(p);
      context.globalAlpha = opacity;
      context.drawImage(sprite, Math.round(x - sprite.width / 2), Math.round(p.y - sprite.height / 2));
    }
    context.globalAlpha = 1;
  }

  /** The particle's glow, drawn once: a soft disc of its colour out to size/2 + 2 × blur + size,
   *  solid to 30 % of that radius. Copying it is far cheaper than a gradient every frame. */
  private sprite(p: Particle): HTMLCanvasElement {
    const known = this.sprites.get(p);
    if (known) return known;
    const radius = p.size / 2 + 2 * this.settings.blur + p.size;
    const sprite = document.createElement('canvas');
    sprite.width = sprite.height = Math.ceil(2 * radius);
    const context = sprite.getContext('2d');
    if (context) {
      const centre = sprite.width / 2;
      const glow = context.createRadialGradient(centre, centre, 0, centre, centre, radius);
      glow.addColorStop(0, p.color);
      glow.addColorStop(0.3, p.color);
      glow.addColorStop(1, 'rgba(0,0,0,0)');
      context.fillStyle = glow;
      context.fillRect(0, 0, sprite.width, sprite.height);
    }
    this.sprites.set(p, sprite);
    return sprite;
  }
}
