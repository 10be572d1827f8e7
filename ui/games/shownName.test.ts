import { describe, expect, it } from 'vitest';
import { loadPhrasebook } from '../core/i18n/books';
import { enUS } from '../core/i18n/books/en-US';
import { renderPhrasebook } from '../core/i18n/phrasebookStore.svelte';
import { computerName, shownName } from './shownName';

describe('reserved names', () => {
  const phrases = { kovaHardOrbixBot: 'Hard Albert', kovaGuest: 'Guest', gamesPageTitle: 'Play' };
  it.each([
    ['kovaHardOrbixBot', 'Hard Albert'],
    ['kovaGuest', 'Guest'],
    ['kovaUnknownBot', 'kovaUnknownBot'],
    ['gamesPageTitle', 'gamesPageTitle'],
    ['nova', 'nova'],
    ['kovatoString', 'kovatoString'],
  ])('%s is shown as %s', (username, shown) => {
    expect(shownName(username, phrases)).toBe(shown);
  });
});

const deDE = renderPhrasebook(await loadPhrasebook('de-DE'));
const english = renderPhrasebook(enUS);

describe('the computer opponents', () => {
  it.each([
    ['novice', 'Novice Nelly', 'Neuling Nelly'],
    ['easy', 'Easy Al', 'Leichtgewicht Al'],
    ['medium', 'Medium Maddy', 'Mittelgewicht Maddy'],
    ['hard', 'Hard Albert', 'Schwergewicht Albert'],
  ] as const)('%s is called as its account is shown: %s, in German %s', (strength, inEnglish, german) => {
    expect(computerName(strength, english)).toBe(inEnglish);
    expect(computerName(strength, deDE)).toBe(german);
  });
});
