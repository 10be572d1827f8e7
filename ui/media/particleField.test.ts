import { describe, expect, it } from 'vitest';
import { GRID, ParticleField, hilbertCell } from './particleField';

describe('hilbertCell', () => {
  it('visits every cell of the 16 × 16 grid once, each step to a neighbour', () => {
    const cells = Array.from({ length: GRID * GRID }, (_, d) => hilbertCell(d));
    expect(new Set(cells.map(({ x, y }) => `${x},${y}`)).size).toBe(256);
    for (let d = 1; d < cells.length; d++) {
      expect(Math.abs(cells[d].x - cells[d - 1].x) + Math.abs(cells[d].y - cells[d - 1].y)).toBe(1);
    }
    expect([cells[0], cells[255]]).toEqual([{ x: 0, y: 0 }, { x: 15, y: 0 }]);
  });
});

describe('ParticleField', () => {
  it.each([
    [0, 0],
    [50, 128],
    [100, 256],
  ])('at %i %% holds %i particles, and never loses any when the progress goes back', (percent, count) => {
    const field = new ParticleField(() => 0.5);
    field.resize(160, 160);
    field.progress(percent);
    expect(field.particles).toHaveLength(count);
    field.progress(percent / 2);
    expect(field.particles).toHaveLength(count);
  });

  it('colours a particle from the picture under its cell, or a blue without one', () => {
    const data = new Uint8ClampedArray(2 * 2 * 4);
    data.set([255, 0, 0, 255], 0); // top left red
    const field = new ParticleField(() => 0, { width: 2, height: 2, data });
    field.resize(160, 160);
    field.progress(1);
    expect(field.particles.map((p) => p.colour)).toEqual(['rgb(255 0 0)', 'rgb(255 0 0)']);
    const plain = new ParticleField(() => 0);
    plain.progress(1);
    expect(plain.particles[0].colour).toBe('rgb(59 130 246)');
  });

  it('rises, slows and bounces off the side edges inside the field', () => {
    const field = new ParticleField(() => 0); // vx −1, vy +1 to start
    field.resize(160, 160);
    field.progress(1 / 2.56);
    const [p] = field.particles;
    expect([p.x, p.y, p.size]).toEqual([0, 0, 10]);
    field.step();
    expect(p.vy).toBeCloseTo(0.7 * 0.98);
    expect(p.x).toBe(10); // pushed back inside by one particle size
    expect(p.vx).toBeCloseTo(0.98 * 0.8);
  });
});
