// The tile's services in the running program: the file checks, the canvas, the image delivery
// service (through the desktop host's HTTP bridge when there is one: the page itself may not
// reach it), the chunked video client and the service's routes.
import type { PhraseKey } from '../core/i18n/phrasebook';
import { hostFetch } from '../core/adapter/hostFetch';
import { findHost } from '../core/adapter/kovaHost';
import type { ServiceClient } from '../service/client';
import { checkFile } from './fileCheck';
import { VIDEO_CHUNK_KIB } from './limits';
import { shrinkImage } from './shrinkImage';
import { uploadAddress } from './uploadAddress';
import type { UploadServices, VideoEvents } from './uploadTile.svelte';
import { videoFrame } from './videoFrame';

type MediaClient = Pick<ServiceClient, 'awaitFile' | 'confirmImageUpload' | 'getFile'>;
type Fetcher = (input: string, init: RequestInit) => Promise<Response>;

const CHUNK_ATTEMPTS = 5;
const CHUNK_RETRY_DELAY_S = 1;

// phrasebook keys of what the tile shows for the image service's refusals
const STATUS_MESSAGES: Record<number, PhraseKey> = {
  400: 'mediaServiceRefused',
  410: 'mediaSlotExpired',
  413: 'mediaTooLarge',
  415: 'mediaServiceRefused',
};

/** The page's fetch in a browser; the host's bridge in the desktop program. */
export function uploadFetcher(): Fetcher {
  return findHost() ? hostFetch : (input, init) => globalThis.fetch(input, init);
}

/**
 * The form with the one field "file", as bytes: WebKit cannot read a form holding a file back
 * into bytes ("Unable to read form data blob"), which the desktop host's bridge must do.
 */
export async function multipartForm(file: File): Promise<{ body: Uint8Array<ArrayBuffer>; type: string }> {
  const boundary = `----kova-${crypto.randomUUID()}`;
  const name = file.name.replace(/["\r\n\\]/g, '_');
  const encoder = new TextEncoder();
  const head = encoder.encode(
    `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${name}"\r\nContent-Type: ${file.type || 'application/octet-stream'}\r\n\r\n`,
  );
  const tail = encoder.encode(`\r\n--${boundary}--\r\n`);
  const content = new Uint8Array(await file.arrayBuffer());
  const body = new Uint8Array(head.length + content.length + tail.length);
  body.set(head);
  body.set(content, head.length);
  body.set(tail, head.length + content.length);
  return { body, type: `multipart/form-data; boundary=${boundary}` };
}

/** One multipart POST with the field "file"; its JSON answer ends it. */
export async function postImage(fetcher: Fetcher, url: string, file: File): Promise<void> {
  const form = await multipartForm(file);
  const response = await fetcher(uploadAddress(url, 'image'), {
    method: 'POST',
    headers: { 'Content-Type': form.type },
    body: form.body,
  });
  // the slot was used already: an earlier try of this tile got through before its answer was lost
  if (response.status === 409) return;
  if (response.ok) {
    await response.json();
    return;
  }
  // the person reads a sentence in their language; the status is for whoever reads the console
  console.error(`The image service answered ${response.status} to an upload`);
  throw new Error(STATUS_MESSAGES[response.status] ?? 'mediaUploadFailed');
}

/** The chunked upload client, loaded on first use; each chunk is tried up to 5 times, 1 s apart. */
export function startVideo(url: string, file: File, events: VideoEvents): { abort(): void } {
  let aborted = false;
  let upload: { abort(): void } | undefined;
  import('@mux/upchunk')
    .then(({ createUpload }) => {
      if (aborted) return;
      const chunked = createUpload({
        endpoint: uploadAddress(url, 'video'),
        file,
        method: 'PUT',
        chunkSize: VIDEO_CHUNK_KIB,
        attempts: CHUNK_ATTEMPTS,
        delayBeforeAttempt: CHUNK_RETRY_DELAY_S,
      });
      chunked.on('progress', (event) => events.progress(Number(event.detail)));
      chunked.on('success', () => events.success());
      chunked.on('error', (event) => events.error(String(event.detail?.message ?? event.detail)));
      upload = chunked;
    })
    .catch((error: unknown) => events.error(String(error)));
  return {
    abort() {
      aborted = true;
      upload?.abort();
    },
  };
}

async function preview(file: File, kind: 'image' | 'video'): Promise<string | undefined> {
  if (kind === 'image') return URL.createObjectURL(file);
  try {
    return await videoFrame(file);
  } catch (error) {
    console.error('Failed to extract the video frame:', error);
    return undefined;
  }
}

export function createUploadServices(client: MediaClient, fetcher: Fetcher = uploadFetcher()): UploadServices {
  return {
    check: checkFile,
    shrink: (file) => shrinkImage(file),
    preview,
    releasePreview: (address) => {
      if (address.startsWith('blob:')) URL.revokeObjectURL(address);
    },
    postImage: (url, file) => postImage(fetcher, url, file),
    startVideo,
    confirmImage: async (id) => {
      await client.confirmImageUpload(id);
    },
    awaitFile: (id) => client.awaitFile(id),
    getFile: (id) => client.getFile(id),
  };
}
