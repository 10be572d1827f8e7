import { describe, expect, it } from 'vitest';
import { enUS } from '../core/i18n/books/en-US';
import { formatDuration, gridClass, initials, participantCountText } from './callText';

describe('call texts', () => {
  it.each([
    [0, '0:00'],
    [7, '0:07'],
    [65, '1:05'],
    [754, '12:34'],
    [3600, '1:00:00'],
    [3723, '1:02:03'],
    [3725, '1:02:05'],
  ])('shows %i seconds as %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });

  it.each([
    [0, 'grid1'],
    [1, 'grid1'],
    [2, 'grid2'],
    [3, 'grid4'],
    [4, 'grid4'],
    [5, 'grid6'],
    [6, 'grid6'],
    [7, 'gridMany'],
  ])('lays %i tiles out as %s', (tiles, name) => {
    expect(gridClass(tiles)).toBe(name);
  });

  it('counts participants in the singular for one', () => {
    expect(participantCountText(1, 'en-US', enUS)).toBe('1 participant');
    expect(participantCountText(3, 'en-US', enUS)).toBe('3 participants');
    expect(participantCountText(1200, 'de-DE', { participantCountOne: '', participantCountOther: '{count} Teilnehmende' })).toBe('1.200 Teilnehmende');
  });

  it.each([
    ['nova', 'N'],
    ['night owl', 'NO'],
    ['the night owl crew', 'TN'],
    ['  spaced   out ', 'SO'],
    ['élan vital', 'ÉV'],
  ])('takes the initials of %j as %s', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});
