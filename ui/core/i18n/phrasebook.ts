// Phrasebooks: one table from text key to text per language, completed from fallback books.
import { enUS } from './books/en-US';

/** A plain text, or text in the small markup of markup.ts. */
export type Phrase = string | { md: string };
export type PhraseKey = keyof typeof enUS;
/** A book as written: any subset of the keys. */
export type Book = Partial<Record<PhraseKey, Phrase>>;
/** A completed book: every key. */
export type Phrasebook = Record<PhraseKey, Phrase>;

export const DEFAULT_CODE = 'en-US';
const FALLBACK_SUFFIX = '-fallback';

export interface DeclaredCodes {
  /** the declared code whose book serves a language code */
  resolve(code: string): string;
  /** the declared "-fallback" book that completes a book, if any */
  fallbackOf(code: string): string | undefined;
}

/** Which declared book serves which code: every code and each shorter code cut at a "-" belong
 *  to the first declared book that has it; a look-up tries the exact code, then its first two
 *  letters, then the default book. */
export function indexCodes(declared: readonly string[]): DeclaredCodes {
  if (!declared.includes(DEFAULT_CODE)) throw new Error('No default book selected');
  const exact = new Set(declared);
  const generic = new Map<string, string>();
  for (const code of declared) {
    for (const shorter of codeAndPrefixes(code)) {
      if (!generic.has(shorter)) generic.set(shorter, code);
    }
  }
  return {
    resolve: (code) => (exact.has(code) ? code : (generic.get(code.slice(0, 2)) ?? DEFAULT_CODE)),
    fallbackOf: (code) =>
      code.endsWith(FALLBACK_SUFFIX) || !exact.has(code + FALLBACK_SUFFIX) ? undefined : code + FALLBACK_SUFFIX,
  };
}

/** A book completed by its "-fallback" book's entries, then the default book's. */
export function completeBook(defaultBook: Phrasebook, own: Book, fallback?: Book): Phrasebook {
  return own === defaultBook ? defaultBook : { ...defaultBook, ...fallback, ...own };
}

/** "ru-RU-fallback" → "ru-RU-fallback", "ru-RU", "ru". */
function codeAndPrefixes(code: string): string[] {
  const parts = code.split('-');
  return parts.map((_, index) => parts.slice(0, parts.length - index).join('-'));
}

/** Fills "{name}" placeholders. */
export function fill(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}
