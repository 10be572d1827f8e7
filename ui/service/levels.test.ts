import { describe, expect, it } from 'vitest';
import { getProgressToNextLevel, LEVEL_THRESHOLDS, levelForPoints, minPointsForLevel, pointsToNextLevel } from './levels';

describe('level table', () => {
  it('has 125 strictly increasing unsigned thresholds starting at 0', () => {
    expect(LEVEL_THRESHOLDS.length).toBe(125);
    expect(LEVEL_THRESHOLDS[0]).toBe(0n);
    for (let i = 1; i < 125; i++) expect(LEVEL_THRESHOLDS[i] > LEVEL_THRESHOLDS[i - 1]).toBe(true);
    expect(LEVEL_THRESHOLDS[123]).toBe(10587372182750733405n);
    expect(LEVEL_THRESHOLDS[124]).toBe(14822321055851026766n);
    expect(LEVEL_THRESHOLDS[122]).toBe(7562408701964809576n);
  });

  it('handles the edge cases', () => {
    expect(levelForPoints(0n)).toBe(1);
    expect(getProgressToNextLevel(0n)).toBe(0);
    expect(pointsToNextLevel(0n, 1)).toBe(10n);
    expect(levelForPoints(9n)).toBe(1);
    expect(getProgressToNextLevel(9n)).toBe(90);
    expect(levelForPoints(10n)).toBe(2);
    expect(getProgressToNextLevel(10n)).toBe(0);
    expect(levelForPoints(23n)).toBe(2);
    expect(getProgressToNextLevel(23n)).toBe(92);
    expect(pointsToNextLevel(23n, 2)).toBe(1n);
  });

  it('reaches level 123 with the largest signed points', () => {
    const max = 2n ** 63n - 1n;
    expect(levelForPoints(max)).toBe(123);
    const base = 7562408701964809576n;
    const next = 10587372182750733405n;
    expect(getProgressToNextLevel(max)).toBe(Number(((max - base) * 100n) / (next - base)));
    expect(pointsToNextLevel(max, 123)).toBe(next - max);
  });

  it('reports levels 124 and 125 as documented', () => {
    expect(levelForPoints(10587372182750733405n)).toBe(124);
    expect(getProgressToNextLevel(10587372182750733405n)).toBe(0);
    expect(pointsToNextLevel(10587372182750733405n, 124)).toBe(14822321055851026766n - 10587372182750733405n);
    expect(levelForPoints(2n ** 64n - 1n)).toBe(125);
    expect(pointsToNextLevel(2n ** 64n - 1n, 125)).toBe(0n);
    expect(getProgressToNextLevel(14822321055851026766n)).toBe(99);
    expect(minPointsForLevel(125)).toBe(14822321055851026766n);
    expect(minPointsForLevel(200)).toBe(14822321055851026766n);
  });

  it('gives thresholds and walks every level', () => {
    expect(minPointsForLevel(1)).toBe(0n);
    expect(minPointsForLevel(2)).toBe(10n);
    for (let level = 1; level <= 125; level++) {
      const t = minPointsForLevel(level);
      expect(levelForPoints(t)).toBe(level);
      if (level > 1) expect(levelForPoints(t - 1n)).toBe(level - 1);
    }
  });

  it('fails with the exact texts', () => {
    expect(() => levelForPoints(-1n)).toThrowError(new Error('Points must be a non-negative number'));
    expect(() => minPointsForLevel(0)).toThrowError(new Error('Level must be 1 or higher'));
    expect(() => getProgressToNextLevel(5 as unknown as bigint)).toThrowError(
      new Error('You called getProgressToNextLevel with a number instead of a bigint'),
    );
    expect(() => getProgressToNextLevel('5' as unknown as bigint)).toThrowError(
      'You called getProgressToNextLevel with a string instead of a bigint',
    );
  });
});
