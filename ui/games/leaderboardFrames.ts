// The leaderboard's time frames, all taken in one time zone (America/New_York) for the rows and the
// countdown alike, and the rows a frame shows: each user's best score.
import { DateTime } from 'luxon';
import type { PhraseKey } from '../core/i18n/phrasebook';
import type { Score } from '../service/records';

export const LEADERBOARD_ZONE = 'America/New_York';

export type Frame = 'day' | 'week' | 'month' | 'year' | 'all';

export const FRAMES: { frame: Frame; labelKey: PhraseKey }[] = [
  { frame: 'day', labelKey: 'timeFrameDaily' },
  { frame: 'week', labelKey: 'timeFrameWeekly' },
  { frame: 'month', labelKey: 'timeFrameMonthly' },
  { frame: 'year', labelKey: 'timeFrameYearly' },
  { frame: 'all', labelKey: 'timeFrameAllTime' },
];

/** The frame around `now`, from its first to its last millisecond; weeks start on Monday. */
export function frameBounds(frame: Frame, now: Date): { start: number; end: number } {
  if (frame === 'all') {
    return { start: Date.UTC(1970, 0, 1), end: Date.UTC(2050, 11, 31, 23, 59, 59, 999) };
  }
  const at = DateTime.fromJSDate(now, { zone: LEADERBOARD_ZONE });
  return { start: at.startOf(frame).toMillis(), end: at.endOf(frame).toMillis() };
}

function firstColumn(score: Score): number {
  return Number(score.columns[0]);
}

/**
 * The scores created within the frame, one per user (the best by the first column read as a
 * number, whatever its sign), best first; a board that ranks ascending (fastest time) keeps and
 * lists the smallest first.
 */
export function leaderboardRows(scores: Iterable<Score>, frame: Frame, now: Date, ascending = false): Score[] {
  const { start, end } = frameBounds(frame, now);
  const better = (a: Score, b: Score) => (ascending ? firstColumn(a) < firstColumn(b) : firstColumn(a) > firstColumn(b));
  const best = new Map<bigint, Score>();
  for (const score of scores) {
    const created = score.created.getTime();
    if (created < start || created > end || Number.isNaN(firstColumn(score))) continue;
    const kept = best.get(score.user);
    if (!kept || better(score, kept)) best.set(score.user, score);
  }
  return [...best.values()].sort((a, b) => (better(a, b) ? -1 : better(b, a) ? 1 : 0));
}

const pad = (value: number) => String(value).padStart(2, '0');

type CountdownUnit = 'week' | 'day' | 'hour';
const ENGLISH_SUFFIX: Record<CountdownUnit, string> = { week: 'w', day: 'd', hour: 'h' };

// English keeps its compact padded form ("02w 03d"); other languages use their own narrow units
// ("2 Wo. 3 T." in German)
function twoUnits(locale: string, [big, bigUnit]: [number, CountdownUnit], [small, smallUnit]: [number, CountdownUnit]): string {
  if (locale.startsWith('en')) return `${pad(big)}${ENGLISH_SUFFIX[bigUnit]} ${pad(small)}${ENGLISH_SUFFIX[smallUnit]}`;
  const unit = (count: number, name: CountdownUnit) =>
    new Intl.NumberFormat(locale, { style: 'unit', unit: name, unitDisplay: 'narrow' }).format(count);
  return `${unit(big, bigUnit)} ${unit(small, smallUnit)}`;
}

/** The time left as the countdown shows it; `expired` (in the reader's language) once none is left. */
export function countdownText(leftMs: number, expired: string, locale = 'en-US'): string {
  if (leftMs <= 0) return expired;
  const seconds = Math.floor(leftMs / 1000);
  const days = Math.floor(seconds / 86400);
  const hours = Math.floor((seconds % 86400) / 3600);
  if (days >= 7) return twoUnits(locale, [Math.floor(days / 7), 'week'], [days % 7, 'day']);
  if (days >= 1) return twoUnits(locale, [days, 'day'], [hours, 'hour']);
  return `${pad(hours)}:${pad(Math.floor((seconds % 3600) / 60))}:${pad(seconds % 60)}`;
}

/** The countdown's colour from the share of the frame still left. */
export function countdownColour(shareLeft: number): string {
  if (shareLeft > 0.5) return '#22c55e';
  if (shareLeft > 0.25) return '#eab308';
  if (shareLeft > 0.1) return '#f97316';
  return '#ef4444';
}

/** Text and colour of the countdown to the end of the frame around `now`. */
export function countdown(frame: Frame, now: Date, expired: string, locale = 'en-US'): { text: string; colour: string } {
  if (frame === 'all') return { text: '∞', colour: '#22c55e' };
  const { start, end } = frameBounds(frame, now);
  const left = end + 1 - now.getTime();
  return { text: countdownText(left, expired, locale), colour: countdownColour(left / (end + 1 - start)) };
}
