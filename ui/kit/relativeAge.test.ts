import { describe, expect, it } from 'vitest';
import { relativeAge } from './relativeAge';

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const now = new Date('2026-03-01T12:00:00Z');

describe('relativeAge', () => {
  it.each([
    [0, '0s'],
    [59 * SECOND + 999, '59s'],
    [60 * SECOND, '1m'],
    [59 * MINUTE + 59 * SECOND, '59m'],
    [HOUR, '1h'],
    [23 * HOUR + 59 * MINUTE, '23h'],
    [DAY, '1d'],
    [6 * DAY, '6d'],
    [7 * DAY, '1w'],
    [27 * DAY, '3w'],
    // four weeks that are not yet a month: weeks, never "0mo"
    [28 * DAY, '4w'],
    [30 * DAY + 23 * HOUR, '4w'],
    [31 * DAY, '1mo'],
    [365 * DAY, '11mo'],
    [366 * DAY, '1y'],
    [3 * 366 * DAY, '3y'],
    // a moment ahead of this clock
    [-1, 'now'],
    [-5 * DAY, 'now'],
  ])('%i ms ago is %s', (age, label) => {
    expect(relativeAge(new Date(now.getTime() - age), now)).toBe(label);
  });
});

describe('relativeAge in other languages', () => {
  it.each([
    ['de-DE', 45 * SECOND, '45 Sek.'],
    ['de-DE', 3 * 7 * DAY, '3 W'],
    ['de-DE', -1, 'jetzt'],
    ['fr-FR', 2 * DAY, '2j'],
    ['zh-CN', 40 * DAY, '1个月'],
  ])('%s: %i ms ago is %s', (locale, age, label) => {
    expect(relativeAge(new Date(now.getTime() - age), now, locale)).toBe(label);
  });
});
