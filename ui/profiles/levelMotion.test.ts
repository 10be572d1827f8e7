import { describe, expect, it } from 'vitest';
import { countDuration, countedValue, easeOutCubic } from './levelMotion';

describe('level badge counting', () => {
  it.each([
    [0n, 0n, 1000],
    [100n, 150n, 1000],
    [10n, 32n, 3000],
    [32n, 10n, 3000],
    [0n, 4n, 5000],
    [0n, 1_000_000n, 5000],
  ])('counts from %s to %s in %s ms', (from, to, duration) => {
    expect(countDuration(from, to)).toBe(duration);
  });

  it('eases out: fast at first, at rest at the end', () => {
    expect(easeOutCubic(0)).toBe(0);
    expect(easeOutCubic(0.5)).toBe(0.875);
    expect(easeOutCubic(1)).toBe(1);
    expect(countedValue(100n, 200n, 500, 1000)).toBe(188n);
    expect(countedValue(200n, 100n, 500, 1000)).toBe(113n);
    expect(countedValue(100n, 200n, 1000, 1000)).toBe(200n);
    expect(countedValue(100n, 200n, 0, 0)).toBe(200n);
  });
});
