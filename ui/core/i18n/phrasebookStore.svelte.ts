// The phrasebook every view reads: the book of the chosen language with markup turned into HTML.
import { getPhrasebook } from './books';
import { languageStore } from './languageStore.svelte';
import { markupToHtml } from './markup';
import type { PhraseKey, Phrasebook } from './phrasebook';

export type RenderedPhrasebook = Record<PhraseKey, string>;

const rendered = new Map<Phrasebook, RenderedPhrasebook>();

export function renderPhrasebook(book: Phrasebook): RenderedPhrasebook {
  const known = rendered.get(book);
  if (known) return known;
  const texts = Object.fromEntries(
    Object.entries(book).map(([key, phrase]) => [key, typeof phrase === 'string' ? phrase : markupToHtml(phrase.md)]),
  ) as RenderedPhrasebook;
  rendered.set(book, texts);
  return texts;
}

class PhrasebookStore {
  current = $derived(renderPhrasebook(getPhrasebook(languageStore.code)));
}

export const phrasebookStore = new PhrasebookStore();
