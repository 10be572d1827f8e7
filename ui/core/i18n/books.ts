// The books in their declaration order (the order decides which book a bare language code such as
// "en" names). English is the default book and ships with the page; every other book is a chunk of
// its own, fetched and completed the first time its language is chosen.
import { enUS } from './books/en-US';
import { completeBook, DEFAULT_CODE, indexCodes, type Book, type PhraseKey, type Phrasebook } from './phrasebook';

type BookLoader = () => Promise<Book>;

export const DECLARED_BOOKS: readonly (readonly [string, BookLoader])[] = [
  ['de-DE', () => import('./books/de-DE').then((book) => book.deDE)],
  ['en-AR', () => import('./books/en-AR').then((book) => book.enAR)],
  ['en-US', async () => enUS],
  ['es-ES', () => import('./books/es-ES').then((book) => book.esES)],
  ['fr-FR', () => import('./books/fr-FR').then((book) => book.frFR)],
  ['hi-IN', () => import('./books/hi-IN').then((book) => book.hiIN)],
  ['ru-RU', () => import('./books/ru-RU').then((book) => book.ruRU)],
  ['ru-RU-fallback', () => import('./books/ru-RU-fallback').then((book) => book.ruRUFallback)],
  ['wa-GH', () => import('./books/wa-GH').then((book) => book.waGH)],
  ['zh-CN', () => import('./books/zh-CN').then((book) => book.zhCN)],
];

/** Languages offered by name; also used to recognise the system language. */
export const LANGUAGE_LIST: readonly { code: string; name: string }[] = [
  { code: 'en-US', name: 'English' },
  { code: 'de-DE', name: 'Deutsch' },
  { code: 'es-ES', name: 'Español' },
  { code: 'fr-FR', name: 'Français' },
  { code: 'hi-IN', name: 'हिन्दी' },
  { code: 'ru-RU', name: 'Русский' },
  { code: 'zh-CN', name: '中文' },
];

/** What the settings offer: the language list, then the two joke books by their own names. */
export const LANGUAGE_CHOICES: readonly ({ code: string } & ({ name: string } | { nameKey: PhraseKey }))[] = [
  ...LANGUAGE_LIST,
  { code: 'en-AR', nameKey: 'langEnAR' },
  { code: 'wa-GH', nameKey: 'langWaGH' },
];

const loaders = new Map(DECLARED_BOOKS);
const codes = indexCodes(DECLARED_BOOKS.map(([code]) => code));
const completed = new Map<string, Promise<Phrasebook>>([[DEFAULT_CODE, Promise.resolve(enUS)]]);

/** The default book, there from the start: what every view shows until a chosen book arrives. */
export const defaultPhrasebook: Phrasebook = enUS;

/** The declared code whose book serves a language code ("de" and "de-AT" → "de-DE"; unknown → "en-US"). */
export function bookCode(code: string): string {
  return codes.resolve(code);
}

/** The completed book for a language code: its own, else its language's, else the default one. */
export function loadPhrasebook(code: string): Promise<Phrasebook> {
  const declared = codes.resolve(code);
  let book = completed.get(declared);
  if (!book) {
    book = completeDeclared(declared);
    completed.set(declared, book);
    book.catch(() => completed.delete(declared)); // the next choice tries again
  }
  return book;
}

async function completeDeclared(code: string): Promise<Phrasebook> {
  const fallbackCode = codes.fallbackOf(code);
  const [own, fallback] = await Promise.all([loaders.get(code)!(), fallbackCode ? loaders.get(fallbackCode)!() : undefined]);
  return completeBook(enUS, own, fallback);
}
