import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SpringValue } from './springValue.svelte';

beforeEach(() => vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] }));
afterEach(() => vi.useRealTimers());

/** The values of `spring` over `frames` frames of 1/60 s. */
function run(spring: SpringValue, frames: number): number[] {
  return Array.from({ length: frames }, () => {
    vi.advanceTimersByTime(16);
    return spring.current;
  });
}

describe('SpringValue', () => {
  it.each([
    { name: 'the box', stiffness: 0.2, damping: 0.5, rest: 100, swings: true },
    { name: 'the backdrop', stiffness: 0.1, damping: 0.5, rest: 1, swings: false },
  ])('$name settles exactly on its rest and stops asking for frames (swings past it: $swings)', ({ stiffness, damping, rest, swings }) => {
    const spring = new SpringValue(stiffness, damping);
    spring.target = rest;
    const values = run(spring, 300);
    expect(Math.max(...values) > rest).toBe(swings);
    expect(values.at(-1)).toBe(rest);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('a new target mid-way turns it round; snap stops it where it is told', () => {
    const spring = new SpringValue(0.2, 0.5);
    spring.target = 100;
    run(spring, 3);
    spring.target = 0;
    expect(run(spring, 300).at(-1)).toBe(0);
    spring.target = 100;
    run(spring, 2);
    spring.snap(0);
    expect(run(spring, 5)).toEqual([0, 0, 0, 0, 0]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
