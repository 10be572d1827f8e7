// A tile's message in the chosen language: its own sentences travel as phrasebook keys; anything
// else (a reason the service gave) is shown as it came.
import type { PhraseKey } from '../core/i18n/phrasebook';
import type { RenderedPhrasebook } from '../core/i18n/phrasebookStore.svelte';

export function mediaText(message: string, texts: RenderedPhrasebook): string {
  return Object.hasOwn(texts, message) ? texts[message as PhraseKey] : message;
}
