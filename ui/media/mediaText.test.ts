import { describe, expect, it } from 'vitest';
import { loadPhrasebook } from '../core/i18n/books';
import { renderPhrasebook } from '../core/i18n/phrasebookStore.svelte';
import { REFUSALS } from './fileCheck';
import { mediaText } from './mediaText';
import { TILE_MESSAGES } from './uploadTile.svelte';

describe('a tile message', () => {
  it("is worded from the chosen book when it is the tile's own, and shown as it came otherwise", async () => {
    const german = renderPhrasebook(await loadPhrasebook('de-DE'));
    const english = renderPhrasebook(await loadPhrasebook('en-US'));
    expect(mediaText(REFUSALS.notImage, english)).toBe('This file is not a PNG, JPEG, GIF or WebP picture.');
    expect(mediaText(TILE_MESSAGES.timeout, german)).toBe('Die Datei war nicht rechtzeitig bereit.');
    expect(mediaText('Video too long', german)).toBe('Video too long');
    // a service text that happens to name an inherited property is still just text
    expect(mediaText('toString', german)).toBe('toString');
  });
});
