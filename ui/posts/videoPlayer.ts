// The video player element (@mux/mux-player) is loaded on first use, in its own chunk. Videos of the
// local video service play from the HLS address it gives; Mux's play by their playback id.
import { uploadHosts } from '../media';
import type { File } from '../service/records';

let loading: Promise<unknown> | undefined;

/**
 * In Chrome the player offers casting and fetches Google's cast framework for it. The program
 * offers no casting and loads nothing from outside: a cast interface already marked unavailable
 * keeps the player from fetching one.
 */
function keepCastFrameworkOut(): void {
  const chrome = (globalThis as { chrome?: { cast?: unknown } }).chrome;
  if (chrome && !chrome.cast) chrome.cast = { isAvailable: false };
}

/** Defines the <mux-player> element once; a failed load may be tried again. */
export function loadVideoPlayer(load: () => Promise<unknown> = () => import('@mux/mux-player')): Promise<unknown> {
  keepCastFrameworkOut();
  loading ??= load().catch((error: unknown) => {
    loading = undefined;
    throw error;
  });
  return loading;
}

/** The player's source: the local HLS playlist, or none for Mux (the playback id names it). */
export function videoSource(file: Pick<File, 'host' | 'hostId'>, videoBase = uploadHosts.video): string | undefined {
  if (file.host === 'mux') return undefined;
  return `${videoBase}/video/${encodeURIComponent(file.hostId)}.m3u8`;
}
