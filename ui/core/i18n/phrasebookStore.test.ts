import { describe, expect, it } from 'vitest';
import { languageStore } from './languageStore.svelte';
import { phrasebookStore } from './phrasebookStore.svelte';

describe('phrasebook store', () => {
  it('shows English until the chosen book arrives, and the last choice when choices overtake each other', async () => {
    expect(phrasebookStore.current.save).toBe('Save');
    languageStore.set('de-DE');
    await expect.poll(() => phrasebookStore.current.save).toBe('Speichern');
    languageStore.set('fr-FR');
    languageStore.set('es-ES');
    await expect.poll(() => phrasebookStore.current.save).toBe('Guardar');
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(phrasebookStore.current.save).toBe('Guardar');
    languageStore.set('en-US');
    await expect.poll(() => phrasebookStore.current.save).toBe('Save');
  });

  it('names the book shown by its declared code, whatever code was stored', async () => {
    // the desktop program takes only a sound language code with its windows' texts
    const cases = [
      ['de_AT', 'de-DE', 'Speichern'],
      ['<de>', 'en-US', 'Save'],
    ] as const;
    for (const [stored, language, save] of cases) {
      languageStore.set(stored);
      await expect.poll(() => phrasebookStore.language).toBe(language);
      expect(phrasebookStore.current.save).toBe(save);
    }
    languageStore.set('en-US');
  });
});
