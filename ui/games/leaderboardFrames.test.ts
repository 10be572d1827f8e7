import { describe, expect, it } from 'vitest';
import type { Score } from '../service/records';
import { countdown, countdownColour, countdownText, frameBounds, leaderboardRows } from './leaderboardFrames';

const HOUR = 3600_000;
const DAY = 24 * HOUR;

function score(id: bigint, user: bigint, value: string, created: string): Score {
  return {
    id,
    user,
    columns: [value],
    created: new Date(created),
    updated: new Date(created),
    reports: 0,
    leaderboard: 1n,
    game: 2,
  };
}

describe('countdown text', () => {
  it.each([
    [2 * HOUR + 3 * 60_000 + 4000, '02:03:04'],
    [9 * DAY + 5 * HOUR, '01w 02d'],
    [2 * 7 * DAY + 3 * DAY, '02w 03d'],
    [3 * DAY + 7 * HOUR, '03d 07h'],
    [7 * HOUR + 5 * 60_000 + 9000, '07:05:09'],
    [999, '00:00:00'],
    [0, 'Expired'],
    [-5, 'Expired'],
  ])('%i ms left reads %s', (left, text) => {
    expect(countdownText(left, 'Expired')).toBe(text);
  });

  it.each([
    // the engine's data names the units ("2 W 3 T" or "2 Wo. 3 T."): not the English letters
    ['de-DE', 2 * 7 * DAY + 3 * DAY, /^2 W\S* 3 T\S*$/],
    ['de-DE', 3 * DAY + 7 * HOUR, /^3 T\S* 7 ?(h|Std\.)$/],
    ['de-DE', 7 * HOUR + 5 * 60_000 + 9000, /^07:05:09$/],
  ])('in %s, %i ms left reads in its own units', (locale, left, text) => {
    expect(countdownText(left, 'Abgelaufen', locale)).toMatch(text);
  });

  it.each([
    [0.9, '#22c55e'],
    [0.5, '#eab308'],
    [0.3, '#eab308'],
    [0.25, '#f97316'],
    [0.11, '#f97316'],
    [0.1, '#ef4444'],
    [0, '#ef4444'],
  ])('%f of the frame left is %s', (share, colour) => {
    expect(countdownColour(share)).toBe(colour);
  });

  it('counts to the frame’s end in New York, whatever the local zone', () => {
    // 20:00 in New York on Wednesday 16 December 2026 is 01:00 UTC on the 17th
    const now = new Date('2026-12-17T01:00:00Z');
    expect(countdown('day', now, 'Expired').text).toBe('04:00:00');
    expect(countdown('week', now, 'Expired').text).toBe('04d 04h');
    expect(countdown('all', now, 'Expired')).toEqual({ text: '∞', colour: '#22c55e' });
  });
});

describe('leaderboard rows', () => {
  const now = new Date('2026-12-16T17:00:00Z'); // Wednesday noon in New York

  it('takes frames in New York, weeks from Monday', () => {
    expect(new Date(frameBounds('day', now).start).toISOString()).toBe('2026-12-16T05:00:00.000Z');
    expect(new Date(frameBounds('week', now).start).toISOString()).toBe('2026-12-14T05:00:00.000Z');
    expect(new Date(frameBounds('week', now).end).toISOString()).toBe('2026-12-21T04:59:59.999Z');
  });

  it('keeps scores of the frame only and the best of each user', () => {
    const scores = [
      score(1n, 10n, '40', '2026-12-16T14:00:00Z'),
      score(2n, 10n, '70', '2026-12-16T15:00:00Z'),
      score(3n, 20n, '55', '2026-12-16T16:00:00Z'),
      score(4n, 30n, '99', '2026-12-15T16:00:00Z'), // yesterday
      score(5n, 40n, '0', '2026-12-16T10:00:00Z'),
      score(6n, 50n, '-3', '2026-12-16T10:30:00Z'),
      score(7n, 60n, 'n/a', '2026-12-16T11:00:00Z'),
    ];
    expect(leaderboardRows(scores, 'day', now).map((s) => s.id)).toEqual([2n, 3n, 5n, 6n]);
    expect(leaderboardRows(scores, 'week', now).map((s) => s.id)).toEqual([4n, 2n, 3n, 5n, 6n]);
  });

  it('ranks a fastest-time board smallest first', () => {
    const times = [score(1n, 10n, '52.1', '2026-12-16T14:00:00Z'), score(2n, 10n, '48.0', '2026-12-16T15:00:00Z'), score(3n, 20n, '50', '2026-12-16T15:00:00Z')];
    expect(leaderboardRows(times, 'day', now, true).map((s) => s.id)).toEqual([2n, 3n]);
  });
});
