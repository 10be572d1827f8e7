// Texts and addresses of a notification row: its title and body in the reader's language, the time
// label, the points label, and phrases with a fallback for keys a phrasebook may lack.
import type { Notification } from '../../service/records';
import { fill } from '../../core/i18n/phrasebook';

/** The phrase keys of each notification type the service sends, and the data each one fills in. */
const WORDING: Readonly<Record<string, { title: string; body: string; data: readonly string[] }>> = {
  friendRequest: { title: 'notificationFriendRequestTitle', body: 'notificationFriendRequestBody', data: ['name'] },
  friendAccepted: { title: 'notificationFriendAcceptedTitle', body: 'notificationFriendAcceptedBody', data: ['name'] },
  friendAdded: { title: 'notificationFriendAddedTitle', body: 'notificationFriendAddedBody', data: ['name'] },
  friendshipEnded: { title: 'notificationFriendshipEndedTitle', body: 'notificationFriendshipEndedBody', data: ['name'] },
  newFollower: { title: 'notificationNewFollowerTitle', body: 'notificationNewFollowerBody', data: ['name'] },
  newChat: { title: 'notificationNewChatTitle', body: 'notificationNewChatBody', data: ['name'] },
  postReaction: { title: 'notificationPostReactionTitle', body: 'notificationPostReactionBody', data: ['name', 'reaction'] },
  matchChallenge: { title: 'notificationMatchChallengeTitle', body: 'notificationMatchChallengeBody', data: ['name'] },
  challengeAccepted: { title: 'notificationChallengeAcceptedTitle', body: 'notificationChallengeAcceptedBody', data: ['name'] },
  challengeDeclined: { title: 'notificationChallengeDeclinedTitle', body: 'notificationChallengeDeclinedBody', data: ['name'] },
  welcome: { title: 'notificationWelcomeTitle', body: 'notificationWelcomeBody', data: [] },
  testNotification: { title: 'notificationTestTitle', body: 'notificationTestBody', data: [] },
};

/**
 * The title and body in the reader's book, made from the notification's type and data; the
 * service's own words when the type is unknown, the book lacks it or a text it needs is missing.
 */
export function notificationWords(
  notification: Pick<Notification, 'title' | 'body' | 'type' | 'data'>,
  book: Readonly<Record<string, string>>,
): { title: string; body: string } {
  const fallback = { title: notification.title, body: notification.body };
  const type = notification.type;
  const wording = type !== undefined && Object.hasOwn(WORDING, type) ? WORDING[type] : undefined;
  if (!wording || book[wording.title] === undefined || book[wording.body] === undefined) return fallback;
  const values: Record<string, string> = {};
  for (const name of wording.data) {
    const value = notification.data?.[name];
    if (typeof value !== 'string' || value === '') return fallback;
    values[name] = value;
  }
  return { title: book[wording.title], body: fill(book[wording.body], values) };
}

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
