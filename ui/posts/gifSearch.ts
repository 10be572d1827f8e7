// The GIF search service (KLIPY's API shape): trending and search lists, which rendition a preview
// shows and which one a picked GIF is downloaded from. The local build's search is the local
// service's own; it lives on the service's address, so it follows that address at run time.
import { buildSettings } from '../core/adapter/settings';

const env = import.meta.env ?? {};

export const gifSettings = {
  /** empty: no GIF search, and the creator shows no GIF button */
  key: (env.VITE_GIF_API_KEY as string | undefined) ?? '',
  base: buildSettings.gifApiBase,
};

export const PER_PAGE = 20;

interface GifAddress {
  url?: string;
}

export interface GifRendition {
  gif?: GifAddress;
  webp?: GifAddress;
}

export interface GifItem {
  id: string | number;
  slug?: string;
  title?: string;
  type?: string;
  file?: { hd?: GifRendition; md?: GifRendition; sm?: GifRendition };
}

type Fetch = (input: string) => Promise<Response>;

/** The search's base address for this page: the local service's search moves with the service. */
export function gifApiBase(serviceBase: string, settings = gifSettings, builtApiBase = buildSettings.apiBase): string {
  return settings.base === builtApiBase ? serviceBase : settings.base;
}

/** A search for the query, or the trending list when it is blank. */
export function gifListAddress(base: string, key: string, query: string): string {
  const root = `${base}/api/v1/${encodeURIComponent(key)}/gifs`;
  const trimmed = query.trim();
  if (!trimmed) return `${root}/trending?per_page=${PER_PAGE}`;
  return `${root}/search?q=${encodeURIComponent(trimmed)}&per_page=${PER_PAGE}`;
}

function addressOf(rendition: GifRendition | undefined, format: 'gif' | 'webp'): string | undefined {
  return rendition?.[format]?.url || undefined;
}

/** What a preview shows: the first present of sm, md, hd, its webp before its gif. */
export function previewAddress(item: GifItem): string | undefined {
  for (const rendition of [item.file?.sm, item.file?.md, item.file?.hd]) {
    const address = addressOf(rendition, 'webp') ?? addressOf(rendition, 'gif');
    if (address) return address;
  }
  return undefined;
}

/** What a picked GIF is downloaded from: the first present gif of md, hd, sm. */
export function downloadAddress(item: GifItem): string | undefined {
  for (const rendition of [item.file?.md, item.file?.hd, item.file?.sm]) {
    const address = addressOf(rendition, 'gif');
    if (address) return address;
  }
  return undefined;
}

/** An address from the service, made absolute against its base (the local search answers paths). */
export function absoluteAddress(address: string, base: string): string {
  return new URL(address, base + '/').href;
}

/** The list's items without sponsored entries. */
export async function fetchGifs(fetcher: Fetch, base: string, key: string, query: string): Promise<GifItem[]> {
  const response = await fetcher(gifListAddress(base, key, query));
  if (!response.ok) throw new Error(`KLIPY API error: ${response.status}`);
  const answer = (await response.json()) as { data?: { data?: unknown } };
  const items = answer?.data?.data;
  if (!Array.isArray(items)) return [];
  return (items as GifItem[]).filter((item) => item && typeof item === 'object' && item.type !== 'ad');
}

/** The picked GIF as a file for the creator: "<slug>.gif", or "<id>.gif" without a slug. */
export async function downloadGif(fetcher: Fetch, base: string, item: GifItem): Promise<globalThis.File> {
  const address = downloadAddress(item);
  if (!address) throw new Error('No GIF URL found');
  const response = await fetcher(absoluteAddress(address, base));
  if (!response.ok) throw new Error(`KLIPY API error: ${response.status}`);
  return new File([await response.arrayBuffer()], `${item.slug || item.id}.gif`, { type: 'image/gif' });
}

export const PICKER_HEIGHT = 400;

/** Opens above its button when under 400 px remain below its top edge and more lie above. */
export function opensAbove(top: number, windowHeight: number): boolean {
  return windowHeight - top < PICKER_HEIGHT && top > PICKER_HEIGHT;
}
