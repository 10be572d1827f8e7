import { describe, expect, it } from 'vitest';
import { ENGLISH_TIME_TEXTS, pointsLabel, timeLabel } from './notificationText';

const now = new Date('2026-03-10T12:00:00Z');
const ago = (ms: number) => new Date(now.getTime() - ms);
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe('the time label', () => {
  it.each([
    ['a minute', ago(MINUTE), 'Just now'],
    ['59 minutes', ago(59 * MINUTE), 'Just now'],
    ['an hour', ago(HOUR), '1h ago'],
    ['23 hours 59 minutes', ago(DAY - MINUTE), '23h ago'],
    ['a day', ago(DAY), '1d ago'],
    ['6 days 23 hours', ago(7 * DAY - HOUR), '6d ago'],
    ['a week', ago(7 * DAY), new Date(now.getTime() - 7 * DAY).toLocaleDateString('en-US')],
    ['a clock ahead of ours', ago(-5 * MINUTE), 'Just now'],
    ['an invalid date', new Date(Number.NaN), 'Just now'],
  ])('after %s', (_, posted, label) => {
    expect(timeLabel(posted, now, ENGLISH_TIME_TEXTS, 'en-US')).toBe(label);
  });
});

describe('the points label', () => {
  it.each([
    ['en-US', 1500, '+1,500 points'],
    ['de-DE', 1500, '+1.500 points'],
    ['en-US', 5, '+5 points'],
  ])('in %s for %i', (locale, points, label) => {
    expect(pointsLabel('+{points} points', points, locale)).toBe(label);
  });
});
