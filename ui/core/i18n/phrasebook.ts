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

export interface CompletedBooks {
  defaultBook: Phrasebook;
  /** every declared code → its completed book */
  byCode: Map<string, Phrasebook>;
  /** every code and each shorter code cut at a "-" → the first declared book that has it */
  generic: Map<string, Phrasebook>;
}

/** Completes every book: its own entries, then its "-fallback" book's, then the default book's. */
export function completeBooks(declared: readonly (readonly [string, Book])[]): CompletedBooks {
  const books = new Map(declared);
  const defaultBook = books.get(DEFAULT_CODE) as Phrasebook | undefined;
  if (!defaultBook) throw new Error('No default book selected');

  const byCode = new Map<string, Phrasebook>();
  for (const [code, book] of declared) {
    if (code === DEFAULT_CODE) {
      byCode.set(code, defaultBook);
      continue;
    }
    const fallback = code.endsWith(FALLBACK_SUFFIX) ? undefined : books.get(code + FALLBACK_SUFFIX);
    byCode.set(code, { ...defaultBook, ...fallback, ...book });
  }

  const generic = new Map<string, Phrasebook>();
  for (const [code] of declared) {
    for (const shorter of codeAndPrefixes(code)) {
      if (!generic.has(shorter)) generic.set(shorter, byCode.get(code)!);
    }
  }
  return { defaultBook, byCode, generic };
}

/** "ru-RU-fallback" → "ru-RU-fallback", "ru-RU", "ru". */
function codeAndPrefixes(code: string): string[] {
  const parts = code.split('-');
  return parts.map((_, index) => parts.slice(0, parts.length - index).join('-'));
}

/** The completed book of exactly that code, else the book of its language, else the default. */
export function lookUp(completed: CompletedBooks, code: string): Phrasebook {
  return completed.byCode.get(code) ?? completed.generic.get(code.slice(0, 2)) ?? completed.defaultBook;
}

/** Fills "{name}" placeholders. */
export function fill(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}
