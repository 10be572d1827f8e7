import { describe, expect, it } from 'vitest';
import { enUS } from '../core/i18n/books/en-US';
import { deDE } from '../core/i18n/books/de-DE';
import { completeBook } from '../core/i18n/phrasebook';
import { renderPhrasebook } from '../core/i18n/phrasebookStore.svelte';
import { controlProblemText, deviceProblemOf, formatDuration, gridClass, initials, participantCountText, refusalTexts } from './callText';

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

  const named = (name: string, message = 'raw') => Object.assign(new Error(message), { name });

  it.each([
    [named('NotAllowedError'), { reason: 'denied' }],
    [named('NotFoundError'), { reason: 'missing' }],
    [named('NotReadableError'), { reason: 'busy' }],
    [named('OverconstrainedError', 'Could not start video source'), { reason: 'other', message: 'Could not start video source' }],
    ['gone', { reason: 'other', message: 'gone' }],
  ])('reads %s as %j', (error, problem) => {
    expect(deviceProblemOf(error)).toEqual(problem);
  });

  it('says why a device is off or a control failed, in the book it is given', () => {
    const german = renderPhrasebook(completeBook(enUS, deDE));
    expect(refusalTexts({ microphone: { reason: 'busy' }, camera: { reason: 'denied' } }, enUS)).toEqual([
      'Camera off: permission denied',
      'Microphone off: the device is in use',
    ]);
    expect(refusalTexts({ microphone: { reason: 'missing' } }, german)).toEqual(['Mikrofon aus: kein Gerät gefunden']);
    expect(refusalTexts({}, enUS)).toEqual([]);
    expect(controlProblemText({ source: 'screen', cause: { reason: 'denied' } }, german)).toBe('Bildschirmfreigabe nicht verfügbar: Zugriff verweigert');
    // a reason the browser does not name keeps its own message
    expect(controlProblemText({ source: 'microphone', cause: { reason: 'other', message: 'Device lost' } }, enUS)).toBe('Microphone unavailable: Device lost');
  });
});
