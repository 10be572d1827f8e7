import { afterEach, describe, expect, it, vi } from 'vitest';
import { callProblems } from '../../../tests/vectors/hostContract';
import type { KovaHost } from '../adapter/kovaHost';
import { DECLARED_BOOKS, loadPhrasebook } from './books';
import { handTrayLabels, handWindowLabels } from './hostLabels';
import { renderPhrasebook } from './phrasebookStore.svelte';

function hostLabelled(label: string, invoke: KovaHost['invoke'] = async () => null as never) {
  return { label, invoke: vi.fn(invoke), listen: vi.fn(), Channel: vi.fn() } as unknown as KovaHost & { invoke: ReturnType<typeof vi.fn> };
}

afterEach(() => vi.restoreAllMocks());

describe('the tray texts handed to the desktop program', () => {
  it.each(DECLARED_BOOKS.map(([code]) => code))('from the %s book fit what the program takes', async (code) => {
    const host = hostLabelled('main');
    handTrayLabels(renderPhrasebook(await loadPhrasebook(code)), host);
    const [[command, args]] = host.invoke.mock.calls;
    expect(callProblems(command, args)).toEqual([]);
    // the program counts bytes, not characters
    for (const text of Object.values(args as Record<string, string>)) expect(new TextEncoder().encode(text).length).toBeLessThanOrEqual(100);
  });

  it('come only from the main window, and a refusal is logged', async () => {
    const texts = renderPhrasebook(await loadPhrasebook('de-DE'));
    const overlay = hostLabelled('toast-overlay');
    handTrayLabels(texts, overlay);
    handTrayLabels(texts, undefined);
    expect(overlay.invoke).not.toHaveBeenCalled();

    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const refusing = hostLabelled('main', async () => Promise.reject(new Error('no tray')));
    handTrayLabels(texts, refusing);
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith('Failed to hand the tray its texts:', expect.any(Error)));
    expect(refusing.invoke).toHaveBeenCalledWith('set_tray_labels', { show: 'KOVA anzeigen', quit: 'KOVA beenden', unreadTooltip: texts.trayUnreadTooltip });
  });
});

describe("the windows' own texts handed to the desktop program", () => {
  it.each(DECLARED_BOOKS.map(([code]) => code))('from the %s book fit what the program takes', async (code) => {
    const host = hostLabelled('main');
    handWindowLabels(code, renderPhrasebook(await loadPhrasebook(code)), host);
    const [[command, args]] = host.invoke.mock.calls;
    expect(callProblems(command, args)).toEqual([]);
    // the program counts bytes, not characters: labels to 100, the dialog's sentences to 400
    for (const [key, text] of Object.entries(args as Record<string, string>)) {
      const limit = /Question$|Detail$/.test(key) ? 400 : 100;
      expect(new TextEncoder().encode(text).length, key).toBeLessThanOrEqual(limit);
    }
  });

  it('are whole sentences of the book, come only from the main window, and a refusal is logged', async () => {
    const texts = renderPhrasebook(await loadPhrasebook('de-DE'));
    const pops = hostLabelled('chat-7');
    handWindowLabels('de-DE', texts, pops);
    expect(pops.invoke).not.toHaveBeenCalled();

    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const refusing = hostLabelled('main', async () => Promise.reject(new Error('expected a language code')));
    handWindowLabels('de-DE', texts, refusing);
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith('Failed to hand the windows their texts:', expect.any(Error)));
    expect(refusing.invoke).toHaveBeenCalledWith(
      'set_window_labels',
      expect.objectContaining({
        language: 'de-DE',
        permissionAllow: 'Zulassen',
        microphoneAndCameraQuestion: 'Darf KOVA dein Mikrofon und deine Kamera verwenden?',
        menuSelectAll: 'Alles auswählen',
      }),
    );
  });
});
