// Texts and addresses of a notification row: the time label, the points label, the icon address,
// and phrases with a fallback for keys a phrasebook may lack.
import { fill } from '../i18n/phrasebook';

export interface TimeTexts {
  justNow: string;
  /** with "{hours}" */
  hoursAgo: string;
  /** with "{days}" */
  daysAgo: string;
}

export const ENGLISH_TIME_TEXTS: TimeTexts = { justNow: 'Just now', hoursAgo: '{hours}h ago', daysAgo: '{days}d ago' };

const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;
const WEEK_MS = 7 * DAY_MS;

/** "Just now" under an hour, whole hours under a day, whole days under a week, else the date. */
export function timeLabel(posted: Date, now: Date, texts: TimeTexts, locale: string): string {
  const elapsed = now.getTime() - posted.getTime();
  if (Number.isNaN(elapsed) || elapsed < HOUR_MS) return texts.justNow;
  if (elapsed < DAY_MS) return fill(texts.hoursAgo, { hours: Math.floor(elapsed / HOUR_MS) });
  if (elapsed < WEEK_MS) return fill(texts.daysAgo, { days: Math.floor(elapsed / DAY_MS) });
  return posted.toLocaleDateString(locale);
}

/** "+{points} points" with the points in the reader's number format. */
export function pointsLabel(template: string, points: number, locale: string): string {
  return fill(template, { points: new Intl.NumberFormat(locale).format(points) });
}

/** The phrase under `key`, or `fallback` when the active phrasebook has no such key. */
export function phraseOr(book: Readonly<Record<string, string>>, key: string, fallback: string): string {
  return book[key] ?? fallback;
}
