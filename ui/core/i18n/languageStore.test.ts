import { beforeEach, describe, expect, it, vi } from 'vitest';
import { LanguageStore, recogniseLanguage } from './languageStore.svelte';

beforeEach(() => {
  document.cookie = 'kova-lang=; max-age=0; path=/';
  localStorage.clear();
});

describe('language store', () => {
  it.each([
    ['de-DE', 'de-DE'],
    ['de-AT', 'de-DE'],
    ['zh-TW', 'zh-CN'],
    ['ja-JP', 'en-US'],
    [undefined, 'en-US'],
  ])('recognises the system language %s as %s', (system, code) => {
    expect(recogniseLanguage(system)).toBe(code);
  });

  it('prefers the remembered choice to the system language and initialises once', () => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('fr-FR');
    const store = new LanguageStore();
    store.initialize();
    expect(store.code).toBe('fr-FR');
    store.set('ru-RU');
    expect(document.cookie).toContain('kova-lang=ru-RU');
    const next = new LanguageStore();
    next.initialize();
    expect(next.code).toBe('ru-RU');
    next.initialize('es-ES');
    expect(next.code).toBe('ru-RU');
  });

  it('reads a cookie that does not decode as absent', () => {
    document.cookie = 'kova-lang=%E0%A4%A; path=/';
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('hi-IN');
    const store = new LanguageStore();
    store.initialize();
    expect(store.code).toBe('hi-IN');
  });

  it("follows a language chosen in another window, and only a code the settings offer", () => {
    const store = new LanguageStore();
    store.initialize('en-US');
    const chosenElsewhere = (key: string, newValue: string | null) => window.dispatchEvent(new StorageEvent('storage', { key, newValue }));
    chosenElsewhere('kova-lang', 'de-DE');
    expect(store.code).toBe('de-DE');
    chosenElsewhere('kova-lang', 'en-AR');
    expect(store.code).toBe('en-AR');
    for (const [key, value] of [['kova-lang', 'xx-<b>'], ['kova-lang', null], ['currentPath', 'fr-FR']] as const) {
      chosenElsewhere(key, value);
      expect(store.code).toBe('en-AR');
    }
  });

  it('brings the chosen book to a page that only reads it, like the overlay', async () => {
    const { languageStore } = await import('./languageStore.svelte');
    const { phrasebookStore, prepareLanguage } = await import('./phrasebookStore.svelte');
    await prepareLanguage();
    window.dispatchEvent(new StorageEvent('storage', { key: 'kova-lang', newValue: 'fr-FR' }));
    expect(languageStore.code).toBe('fr-FR');
    await vi.waitFor(() => expect(phrasebookStore.current.save).toBe('Enregistrer'));
  });
});

