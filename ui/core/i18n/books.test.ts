import { beforeAll, describe, expect, it } from 'vitest';
import { DECLARED_BOOKS, loadPhrasebook } from './books';
import { enUS } from './books/en-US';
import { enAR } from './books/en-AR';
import { ruRU } from './books/ru-RU';
import { ruRUFallback } from './books/ru-RU-fallback';
import { completeBook, indexCodes, type Book } from './phrasebook';

const allKeys = Object.keys(enUS);
const books = new Map<string, Book>();
beforeAll(async () => {
  for (const [code, load] of DECLARED_BOOKS) books.set(code, await load());
});

describe('the books', () => {
  it('are declared in order', () => {
    expect(DECLARED_BOOKS.map(([code]) => code)).toEqual(['de-DE', 'en-AR', 'en-US', 'es-ES', 'fr-FR', 'hi-IN', 'ru-RU', 'ru-RU-fallback', 'wa-GH', 'zh-CN']);
  });

  it.each([
    ['de-DE', []],
    ['fr-FR', []],
    ['hi-IN', []],
    ['ru-RU', []],
    ['es-ES', ['followOnHot']],
    ['zh-CN', ['followOnHot']],
  ])('%s translates every key the interface shows (lacking only %j), each with text', (code, lacking) => {
    const book = books.get(code)!;
    expect(allKeys.filter((key) => !(key in book))).toEqual(lacking);
    expect(Object.values(book).every((phrase) => (typeof phrase === 'string' ? phrase : phrase.md).trim() !== '')).toBe(true);
  });

  it.each(['en-AR', 'wa-GH', 'ru-RU-fallback'])('%s holds only keys of the English set', (code) => {
    expect(Object.keys(books.get(code)!).filter((key) => !allKeys.includes(key))).toEqual([]);
  });

  it('keep every placeholder of the English text', () => {
    for (const [code, book] of books) {
      for (const [key, phrase] of Object.entries(book)) {
        const english = enUS[key as keyof typeof enUS];
        const placeholders = (text: unknown) => String(typeof text === 'object' ? (text as { md: string }).md : text).match(/\{\w+\}/g)?.sort() ?? [];
        expect(placeholders(phrase), `${code} ${key}`).toEqual(placeholders(english));
      }
    }
  });
});

describe('loadPhrasebook', () => {
  it('gives Russian its informal text, else the formal one, else English', async () => {
    const book = await loadPhrasebook('ru-RU');
    expect(book.otpLoginEmailPrompt).toBe(ruRU.otpLoginEmailPrompt);
    expect(book.otpLoginEmailPrompt).not.toBe(ruRUFallback.otpLoginEmailPrompt);
    expect((await loadPhrasebook('ru-RU-fallback')).bounceTutorial).toBe(enUS.bounceTutorial);
  });

  it.each([
    ['en-GB', 'en-AR'],
    ['ru', 'ru-RU'],
    ['de-AT', 'de-DE'],
    ['pt-BR', 'en-US'],
    ['', 'en-US'],
  ])('gives %s the book of %s', async (code, expected) => {
    expect(await loadPhrasebook(code)).toBe(await loadPhrasebook(expected));
  });

  it('fills the pirate book with English where it is silent', async () => {
    const book = await loadPhrasebook('en-AR');
    expect(book.loginButton).toBe(enAR.loginButton);
    expect(book.privacyHeader).toBe('Privacy');
  });

  it('reads German texts from the German book, English where a book is silent', async () => {
    expect((await loadPhrasebook('de-DE')).save).toBe('Speichern');
    expect((await loadPhrasebook('es-ES')).followOnHot).toBe(enUS.followOnHot);
  });
});

describe('completing and choosing books', () => {
  it('uses a "-fallback" book before the default one and lets the first declared book own a language', () => {
    const codes = indexCodes(['xx-A', 'en-US', 'xx-B', 'xx-B-fallback']);
    expect(codes.fallbackOf('xx-B')).toBe('xx-B-fallback');
    expect(codes.fallbackOf('xx-B-fallback')).toBeUndefined();
    expect(codes.fallbackOf('xx-A')).toBeUndefined();
    expect(['xx-B', 'xx-ZZ', 'xx', 'pt-BR'].map(codes.resolve)).toEqual(['xx-B', 'xx-A', 'xx-A', 'en-US']);
    const completed = completeBook(enUS, { post: 'B post', like: 'B like' }, { like: 'formal like', share: 'formal share' });
    expect(completed).toMatchObject({ post: 'B post', like: 'B like', share: 'formal share', reply: 'Reply' });
  });

  it('refuses to work without the default book', () => {
    expect(() => indexCodes(['de-DE'])).toThrow('No default book selected');
  });
});
