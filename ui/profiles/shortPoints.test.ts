import { describe, expect, it } from 'vitest';
import { levelBlock } from './levelBlock';
import { shortPoints } from './shortPoints';

describe('shortPoints', () => {
  it.each([
    [0n, '0'],
    [999n, '999'],
    [1_000n, '1.0k'],
    [12_345n, '12.3k'],
    [999_999n, '999.9k'],
    [1_000_000n, '1.0M'],
    [1_234_567n, '1.2M'],
    [1_234_567_890n, '1.2B'],
    [12_345_678_901n, '12.3B'],
    [9_223_372_036_854_775_807n, '9223372036.8B'],
  ])('%s points show as %s', (points, text) => {
    expect(shortPoints(points)).toBe(text);
  });
});

describe('levelBlock', () => {
  it.each([
    [0n, { level: 1, progress: 0, nextLevel: 2, pointsToGo: 10n }],
    [9n, { level: 1, progress: 90, nextLevel: 2, pointsToGo: 1n }],
    [10n, { level: 2, progress: 0, nextLevel: 3, pointsToGo: 14n }],
    [23n, { level: 2, progress: 92, nextLevel: 3, pointsToGo: 1n }],
    [1_800n, { level: 16, progress: 6, nextLevel: 17, pointsToGo: 652n }],
  ])('%s points', (points, block) => {
    expect(levelBlock(points)).toEqual(block);
  });

  it('shows the last level full, with nothing to go', () => {
    expect(levelBlock(14_822_321_055_851_026_766n)).toEqual({ level: 125, progress: 100, nextLevel: undefined, pointsToGo: 0n });
  });
});
