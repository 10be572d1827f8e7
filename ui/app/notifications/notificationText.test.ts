import { describe, expect, it } from 'vitest';
import { loadPhrasebook } from '../../core/i18n/books';
import { enUS } from '../../core/i18n/books/en-US';
import { renderPhrasebook } from '../../core/i18n/phrasebookStore.svelte';
import { ENGLISH_TIME_TEXTS, notificationWords, pointsLabel, timeLabel } from './notificationText';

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

const deDE = renderPhrasebook(await loadPhrasebook('de-DE'));
const english = renderPhrasebook(enUS);

describe("a notification's words", () => {
  const service = { title: 'New friend', body: 'ember is now your friend.' };

  it.each([
    ['its type and data in German', { type: 'friendAdded', data: { name: 'ember' } }, deDE, 'Neue Freundschaft', 'Du bist jetzt mit ember befreundet.'],
    ['two texts of data', { type: 'postReaction', data: { name: 'ember', reaction: '💖' } }, deDE, 'Neue Reaktion', 'ember hat mit 💖 auf deinen Beitrag reagiert.'],
    ['a type without data', { type: 'welcome' }, deDE, 'Willkommen bei KOVA', 'Sag Hallo in der Gruppe Night Owls und finde Freunde zum Spielen.'],
    ['the English book', { type: 'friendAdded', data: { name: 'ember' } }, english, 'New friend', 'ember is now your friend.'],
    ['a name that looks like a placeholder', { type: 'friendAdded', data: { name: '{name}' } }, deDE, 'Neue Freundschaft', 'Du bist jetzt mit {name} befreundet.'],
  ])('from %s', (_, record, book, title, body) => {
    expect(notificationWords({ ...service, ...record }, book)).toEqual({ title, body });
  });

  it.each([
    ['no type (an older record)', {}],
    ['an unknown type', { type: 'somethingNew', data: { name: 'ember' } }],
    ["a name of the object's prototype", { type: 'constructor', data: { name: 'ember' } }],
    ['missing data', { type: 'friendAdded' }],
    ['data of the wrong kind', { type: 'friendAdded', data: { name: 7 } }],
    ['half the data', { type: 'postReaction', data: { name: 'ember' } }],
  ])("keeps the service's words with %s", (_, record) => {
    expect(notificationWords({ ...service, ...record }, deDE)).toEqual(service);
  });
});
