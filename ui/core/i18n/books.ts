// The books in their declaration order (the order decides which book a bare language code
// such as "en" names), completed once when the scripts load.
import { deDE } from './books/de-DE';
import { enAR } from './books/en-AR';
import { enUS } from './books/en-US';
import { esES } from './books/es-ES';
import { frFR } from './books/fr-FR';
import { hiIN } from './books/hi-IN';
import { ruRU } from './books/ru-RU';
import { ruRUFallback } from './books/ru-RU-fallback';
import { waGH } from './books/wa-GH';
import { zhCN } from './books/zh-CN';
import { completeBooks, lookUp, type Book, type PhraseKey, type Phrasebook } from './phrasebook';

export const DECLARED_BOOKS: readonly (readonly [string, Book])[] = [
  ['de-DE', deDE],
  ['en-AR', enAR],
  ['en-US', enUS],
  ['es-ES', esES],
  ['fr-FR', frFR],
  ['hi-IN', hiIN],
  ['ru-RU', ruRU],
  ['ru-RU-fallback', ruRUFallback],
  ['wa-GH', waGH],
  ['zh-CN', zhCN],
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

const completed = completeBooks(DECLARED_BOOKS);

export function getPhrasebook(code: string): Phrasebook {
  return lookUp(completed, code);
}
