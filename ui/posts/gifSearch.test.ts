import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GifList, SEARCH_DELAY_MS } from './gifPicker.svelte';
import { downloadAddress, downloadGif, fetchGifs, gifApiBase, gifListAddress, opensAbove, previewAddress, type GifItem } from './gifSearch';

const at = (url: string) => ({ url });

describe('GIF renditions', () => {
  it.each<[string, GifItem['file'], string | undefined, string | undefined]>([
    ['all present', { hd: { gif: at('hd.gif'), webp: at('hd.webp') }, md: { gif: at('md.gif') }, sm: { gif: at('sm.gif'), webp: at('sm.webp') } }, 'sm.webp', 'md.gif'],
    ['no small one', { hd: { gif: at('hd.gif') }, md: { webp: at('md.webp'), gif: at('md.gif') } }, 'md.webp', 'md.gif'],
    ['only webp in md', { md: { webp: at('md.webp') }, hd: { gif: at('hd.gif') } }, 'md.webp', 'hd.gif'],
    ['only a small gif', { sm: { gif: at('sm.gif') } }, 'sm.gif', 'sm.gif'],
    ['empty addresses', { sm: { gif: at('') }, md: {} }, undefined, undefined],
    ['no file', undefined, undefined, undefined],
  ])('%s', (_name, file, preview, download) => {
    const item: GifItem = { id: 1, file };
    expect(previewAddress(item)).toBe(preview);
    expect(downloadAddress(item)).toBe(download);
  });
});

describe('GIF requests', () => {
  it('asks for trending when the query is blank and encodes a search', () => {
    expect(gifListAddress('https://g.test', 'k/1', '  ')).toBe('https://g.test/api/v1/k%2F1/gifs/trending?per_page=20');
    expect(gifListAddress('https://g.test', 'k', ' cats & dogs ')).toBe('https://g.test/api/v1/k/gifs/search?q=cats%20%26%20dogs&per_page=20');
  });

  it('follows the service address only for the local search', () => {
    const built = 'https://127.0.0.1:8443';
    expect(gifApiBase('https://127.0.0.1:40123', { key: 'k', base: built }, built)).toBe('https://127.0.0.1:40123');
    expect(gifApiBase('https://127.0.0.1:40123', { key: 'k', base: 'https://api.klipy.com' }, built)).toBe('https://api.klipy.com');
  });

  it('drops sponsored items and reports a failing status', async () => {
    const answer = { data: { data: [{ id: 1, type: 'gif' }, { id: 2, type: 'ad' }, { id: 3 }] } };
    const ok = vi.fn().mockResolvedValue(new Response(JSON.stringify(answer)));
    expect((await fetchGifs(ok, 'https://g.test', 'k', '')).map((item) => item.id)).toEqual([1, 3]);
    const refused = vi.fn().mockResolvedValue(new Response('', { status: 401 }));
    await expect(fetchGifs(refused, 'https://g.test', 'k', 'x')).rejects.toThrow('KLIPY API error: 401');
  });

  it('names the picked file after its slug, else its id, and resolves local paths', async () => {
    const fetcher = vi.fn().mockImplementation(async () => new Response('GIF89a'));
    const withSlug = await downloadGif(fetcher, 'https://127.0.0.1:9', { id: 7, slug: 'wave', file: { md: { gif: at('/local-gifs/wave/md.gif') } } });
    expect(fetcher).toHaveBeenCalledWith('https://127.0.0.1:9/local-gifs/wave/md.gif');
    expect([withSlug.name, withSlug.type, withSlug.size]).toEqual(['wave.gif', 'image/gif', 6]);
    expect((await downloadGif(fetcher, 'https://x', { id: 7, file: { hd: { gif: at('https://cdn/x.gif') } } })).name).toBe('7.gif');
    await expect(downloadGif(fetcher, 'https://x', { id: 8, file: { sm: { webp: at('a.webp') } } })).rejects.toThrow('No GIF URL found');
  });
});

describe('GIF picker placement', () => {
  it.each([
    [300, 1000, false], // room below
    [600, 1000, false], // exactly 400 below is room enough
    [700, 1000, true], // short below, room above
    [350, 700, false], // short both ways: stays below
  ])('a top edge at %i in a window %i high opens above: %s', (top, height, expected) => {
    expect(opensAbove(top, height)).toBe(expected);
  });
});

describe('GifList', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('loads trending at once and searches 300 ms after the last keystroke', async () => {
    const load = vi.fn().mockResolvedValue([{ id: 1 }]);
    const list = new GifList(load);
    list.start();
    expect(load).toHaveBeenCalledWith('');
    list.type('c');
    list.type('ca');
    list.type('cat');
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1);
    expect(load).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(load).toHaveBeenLastCalledWith('cat');
    expect(load).toHaveBeenCalledTimes(2);
    expect(list.searched).toBe(true);
    list.type('  ');
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    expect(load).toHaveBeenLastCalledWith('  ');
    expect(list.searched).toBe(false);
    list.destroy();
  });

  it('shows only the newest answer and turns a failure into an empty list with its text', async () => {
    let answerFirst: (items: unknown[]) => void = () => {};
    const load = vi
      .fn()
      .mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce([{ id: 2 }])
      .mockRejectedValueOnce(new Error('KLIPY API error: 500'));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const list = new GifList(load);
    list.start();
    list.type('dog');
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    answerFirst([{ id: 1 }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(list.items).toEqual([{ id: 2 }]);
    list.type('boom');
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    expect([list.items, list.error, list.loading]).toEqual([[], 'Failed to load GIFs', false]);
    expect(error).toHaveBeenCalledWith('Failed to fetch GIFs:', expect.any(Error));
    error.mockRestore();
  });
});
