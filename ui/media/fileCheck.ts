// A chosen file is looked at before anything is sent: its first bytes must be what its type
// claims, and its size must fit. A refusal carries the phrasebook key of the sentence the tile shows.
import type { PhraseKey } from '../core/i18n/phrasebook';
import { IMAGE_SIZE_LIMIT, IMAGE_TYPES, VIDEO_SIZE_LIMIT, isVideoType } from './limits';

export type CheckedFile = { ok: true; kind: 'image' | 'video' } | { ok: false; message: string };

export const REFUSALS = {
  empty: 'mediaFileEmpty',
  type: 'mediaFileType',
  notImage: 'mediaNotImage',
  notVideo: 'mediaNotVideo',
  videoSize: 'mediaVideoSize',
  animatedSize: 'mediaAnimatedSize',
} as const satisfies Record<string, PhraseKey>;

const HEAD_BYTES = 16;
const VIDEO_ATOMS = ['ftyp', 'moov', 'mdat', 'wide', 'free', 'skip'];
// a graphic control extension introduces each frame of an animation
const FRAME_MARK = [0x21, 0xf9, 0x04];

function ascii(bytes: Uint8Array, from: number, to: number): string {
  return String.fromCharCode(...bytes.subarray(from, to));
}

function startsWith(bytes: Uint8Array, prefix: number[]): boolean {
  return prefix.every((byte, i) => bytes[i] === byte);
}

/** The picture format the bytes hold, or undefined. */
export function sniffImage(head: Uint8Array): string | undefined {
  if (startsWith(head, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (startsWith(head, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (ascii(head, 0, 6) === 'GIF87a' || ascii(head, 0, 6) === 'GIF89a') return 'image/gif';
  if (ascii(head, 0, 4) === 'RIFF' && ascii(head, 8, 12) === 'WEBP') return 'image/webp';
  return undefined;
}

export function looksLikeVideo(head: Uint8Array): boolean {
  return head.length >= 8 && VIDEO_ATOMS.includes(ascii(head, 4, 8));
}

/** Whether a GIF holds more than one frame. */
export function isAnimatedGif(bytes: Uint8Array): boolean {
  let frames = 0;
  for (let i = 0; i + 2 < bytes.length; i++) {
    if (bytes[i] === FRAME_MARK[0] && bytes[i + 1] === FRAME_MARK[1] && bytes[i + 2] === FRAME_MARK[2] && ++frames > 1) return true;
  }
  return false;
}

async function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

export async function checkFile(file: Blob, allowVideo: boolean): Promise<CheckedFile> {
  const claimsImage = (IMAGE_TYPES as readonly string[]).includes(file.type);
  const claimsVideo = allowVideo && isVideoType(file.type);
  if (!claimsImage && !claimsVideo) return { ok: false, message: REFUSALS.type };
  if (file.size === 0) return { ok: false, message: REFUSALS.empty };
  const head = await bytesOf(file.slice(0, HEAD_BYTES));
  if (claimsVideo) {
    if (!looksLikeVideo(head)) return { ok: false, message: REFUSALS.notVideo };
    if (file.size > VIDEO_SIZE_LIMIT) return { ok: false, message: REFUSALS.videoSize };
    return { ok: true, kind: 'video' };
  }
  const format = sniffImage(head);
  if (!format) return { ok: false, message: REFUSALS.notImage };
  // a GIF under the limit is sent as it is; an animation over it cannot be shrunk without losing its frames
  const animated = format === 'image/gif' && file.size > IMAGE_SIZE_LIMIT && isAnimatedGif(await bytesOf(file));
  if (animated) return { ok: false, message: REFUSALS.animatedSize };
  return { ok: true, kind: 'image' };
}
