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
});
