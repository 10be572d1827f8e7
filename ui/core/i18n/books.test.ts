import { describe, expect, it } from 'vitest';
import { DECLARED_BOOKS, getPhrasebook } from './books';
import { enUS } from './books/en-US';
import { enAR } from './books/en-AR';
import { ruRU } from './books/ru-RU';
import { ruRUFallback } from './books/ru-RU-fallback';
import { completeBooks, lookUp } from './phrasebook';

const allKeys = Object.keys(enUS);
const LATEST_ADDITIONS = [
  'gif', 'searchGifs', 'poweredByKlipy', 'noGifsFound', 'failedToLoadGifs', 'desktopNotificationsLabel',
  'desktopNotificationsDescription', 'notificationsNotSupported', 'notificationsDenied', 'reduceAnimationLabel',
  'reduceAnimationDescription', 'themeGildedName', 'themeGildedDesc', 'themeArcaneName', 'themeArcaneDesc',
  'themeCosmicName', 'themeCosmicDesc', 'themeVoidName', 'themeVoidDesc', 'sidebarStyleSubtleName',
  'sidebarStyleSubtleDesc', 'sidebarStyleThemedName', 'sidebarStyleThemedDesc', 'sidebarStyleCandyCaneName',
  'sidebarStyleCandyCaneDesc', 'changePhoto', 'cancel', 'save',
];

describe('the books', () => {
  it('are declared in order', () => {
    expect(DECLARED_BOOKS.map(([code]) => code)).toEqual(['de-DE', 'en-AR', 'en-US', 'es-ES', 'fr-FR', 'hi-IN', 'ru-RU', 'ru-RU-fallback', 'wa-GH', 'zh-CN']);
  });

  it.each([
    ['en-US', 416],
    ['de-DE', 388],
    ['fr-FR', 388],
    ['hi-IN', 388],
    ['ru-RU', 388],
    ['es-ES', 387],
    ['zh-CN', 387],
    ['ru-RU-fallback', 338],
    ['en-AR', 94],
    ['wa-GH', 94],
  ])('%s holds %i keys of the English set, each with text', (code, count) => {
    const book = DECLARED_BOOKS.find(([declared]) => declared === code)![1];
    const keys = Object.keys(book);
    expect(keys).toHaveLength(count);
    expect(keys.filter((key) => !allKeys.includes(key))).toEqual([]);
    expect(Object.values(book).every((phrase) => (typeof phrase === 'string' ? phrase : phrase.md).trim() !== '')).toBe(true);
  });

  it.each(['de-DE', 'fr-FR', 'hi-IN', 'ru-RU'])('%s lacks exactly the latest additions', (code) => {
    const book = DECLARED_BOOKS.find(([declared]) => declared === code)![1];
    expect(allKeys.filter((key) => !(key in book))).toEqual(LATEST_ADDITIONS);
  });

  it('keep every placeholder of the English text', () => {
    for (const [code, book] of DECLARED_BOOKS) {
      for (const [key, phrase] of Object.entries(book)) {
        const english = enUS[key as keyof typeof enUS];
        const placeholders = (text: unknown) => String(typeof text === 'object' ? (text as { md: string }).md : text).match(/\{\w+\}/g)?.sort() ?? [];
        expect(placeholders(phrase), `${code} ${key}`).toEqual(placeholders(english));
      }
    }
  });
});

describe('getPhrasebook', () => {
  it('gives Russian its informal text, and English for the latest additions', () => {
    const book = getPhrasebook('ru-RU');
    expect(book.otpLoginEmailPrompt).toBe(ruRU.otpLoginEmailPrompt);
    expect(book.otpLoginEmailPrompt).not.toBe(ruRUFallback.otpLoginEmailPrompt);
    expect(book.cancel).toBe('Cancel');
    expect(getPhrasebook('ru-RU-fallback').bounceTutorial).toBe(enUS.bounceTutorial);
  });

  it.each([
    ['en-GB', 'en-AR'],
    ['ru', 'ru-RU'],
    ['de-AT', 'de-DE'],
    ['pt-BR', 'en-US'],
    ['', 'en-US'],
  ])('gives %s the book of %s', (code, expected) => {
    expect(getPhrasebook(code)).toBe(getPhrasebook(expected));
  });

  it('fills the pirate book with English where it is silent', () => {
    const book = getPhrasebook('en-AR');
    expect(book.loginButton).toBe(enAR.loginButton);
    expect(book.privacyHeader).toBe('Privacy');
  });

  it('reads English for keys the German book lacks', () => {
    expect(getPhrasebook('de-DE').save).toBe('Save');
    expect(getPhrasebook('de-DE').languageHeader).toBe('Sprache');
  });
});

describe('completeBooks', () => {
  it('uses a "-fallback" book before the default one and lets the first declared book own a language', () => {
    const completed = completeBooks([
      ['xx-A', { post: 'A post' }],
      ['en-US', enUS],
      ['xx-B', { post: 'B post', like: 'B like' }],
      ['xx-B-fallback', { like: 'formal like', share: 'formal share' }],
    ]);
    expect(lookUp(completed, 'xx-B')).toMatchObject({ post: 'B post', like: 'B like', share: 'formal share', reply: 'Reply' });
    expect(lookUp(completed, 'xx-ZZ').post).toBe('A post');
    expect(lookUp(completed, 'xx-B-fallback').post).toBe('Post');
  });

  it('refuses to work without the default book', () => {
    expect(() => completeBooks([['de-DE', {}]])).toThrow('No default book selected');
  });
});
