import { describe, expect, it } from 'vitest';
import { levelBlock } from './levelBlock';
import { shortPoints } from './shortPoints';

describe('shortPoints', () => {
  it.each([
    ['en-US', 0n, '0'],
    ['en-US', 999n, '999'],
    ['en-US', 1_800n, '1.8K'],
    ['en-US', 999_999n, '999.9K'],
    ['en-US', 1_234_567n, '1.2M'],
    ['en-US', 12_345_678_901n, '12.3B'],
    ['de-DE', 1_800n, '1800'],
    ['de-DE', 1_234_567n, '1,2 Mio.'],
    ['fr-FR', 1_800n, '1,8 k'],
    ['ru-RU', 12_345n, '12,3 тыс.'],
    ['zh-CN', 12_345n, '1.2万'],
  ])('in %s, %s points show as %s', (locale, points, text) => {
    // the locales put narrow or no-break spaces where the table has plain ones
    expect(shortPoints(points, locale).replace(/\s/g, ' ')).toBe(text);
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
