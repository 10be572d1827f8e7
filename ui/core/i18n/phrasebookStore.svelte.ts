// The phrasebook every view reads: the book of the chosen language with markup turned into HTML.
// Until a chosen book's chunk has arrived the views read English.
import { bookCode, defaultPhrasebook, loadPhrasebook } from './books';
import { handTrayLabels, handWindowLabels } from './hostLabels';
import { languageStore } from './languageStore.svelte';
import { markupToHtml } from './markup';
import { DEFAULT_CODE, type PhraseKey, type Phrasebook } from './phrasebook';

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
  current = $state(renderPhrasebook(defaultPhrasebook));
  /** the declared code of the book shown (a stored code may be anything) */
  language = $state(DEFAULT_CODE);
  /** the code whose book is shown, or is on its way */
  private shownCode = DEFAULT_CODE;

  /** Shows the book of the current language; a later choice wins over a book still loading. */
  async follow(): Promise<void> {
    const code = languageStore.code;
    if (code === this.shownCode) return;
    this.shownCode = code;
    try {
      const book = await loadPhrasebook(code);
      if (this.shownCode !== code) return;
      this.current = renderPhrasebook(book);
      this.language = bookCode(code);
    } catch (error) {
      console.error('Failed to load the phrasebook:', error);
      if (this.shownCode === code) this.shownCode = '';
    }
  }
}

export const phrasebookStore = new PhrasebookStore();

$effect.root(() => {
  $effect(() => {
    void languageStore.code;
    void phrasebookStore.follow();
  });
  // the desktop program's tray and its windows' own parts follow the book shown, from the start
  $effect(() => handTrayLabels(phrasebookStore.current));
  $effect(() => handWindowLabels(phrasebookStore.language, phrasebookStore.current));
});

/** Start-up: the remembered or system language, its book ready before the first view draws. */
export function prepareLanguage(): Promise<void> {
  languageStore.initialize();
  return phrasebookStore.follow();
}
