import { describe, expect, it } from 'vitest';
import { shownName } from './shownName';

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
