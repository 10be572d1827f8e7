// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { REFUSALS, checkFile } from './fileCheck';
import { IMAGE_SIZE_LIMIT, VIDEO_SIZE_LIMIT } from './limits';

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const JPEG = [0xff, 0xd8, 0xff, 0xe0];
const MP4 = [0, 0, 0, 0x18, ...'ftypisom'].map((c) => (typeof c === 'string' ? c.charCodeAt(0) : c));
const EXE = [...'MZ'].map((c) => c.charCodeAt(0)).concat(new Array(60).fill(0));
const FRAME = [0x21, 0xf9, 0x04, 0, 0, 0, 0, 0];

function file(bytes: number[], type: string, padTo = bytes.length): Blob {
  const content = new Uint8Array(Math.max(padTo, bytes.length));
  content.set(bytes);
  return new Blob([content], { type });
}

function gif(frames: number, size: number): Blob {
  const bytes = [...'GIF89a'].map((c) => c.charCodeAt(0));
  for (let i = 0; i < frames; i++) bytes.push(...FRAME);
  return file(bytes, 'image/gif', size);
}

/** A blob that only claims its size: a 2 GB video is never made in memory. */
function claimedSize(head: Blob, size: number): Blob {
  return { type: head.type, size, slice: head.slice.bind(head) } as Blob;
}

describe('checkFile', () => {
  it.each([
    ['a PNG', file(PNG, 'image/png'), true, { ok: true, kind: 'image' }],
    ['a JPEG named as PNG (still a picture)', file(JPEG, 'image/png'), true, { ok: true, kind: 'image' }],
    ['an MP4', file(MP4, 'video/mp4'), true, { ok: true, kind: 'video' }],
    ['a .mov as the browser names it', file(MP4, 'video/quicktime'), true, { ok: true, kind: 'video' }],
    ['a still GIF over the limit (it can be shrunk)', gif(1, IMAGE_SIZE_LIMIT + 1), true, { ok: true, kind: 'image' }],
    ['an animated GIF under the limit (sent as it is)', gif(3, 1000), true, { ok: true, kind: 'image' }],
    ['an animated GIF over the limit', gif(3, IMAGE_SIZE_LIMIT + 1), true, { ok: false, message: REFUSALS.animatedSize }],
    ['an empty picture', file([], 'image/png'), true, { ok: false, message: REFUSALS.empty }],
    ['a renamed program', file(EXE, 'image/jpeg'), true, { ok: false, message: REFUSALS.notImage }],
    ['a program claiming to be a video', file(EXE, 'video/mp4'), true, { ok: false, message: REFUSALS.notVideo }],
    ['a program by its own type', file(EXE, 'application/x-msdownload'), true, { ok: false, message: REFUSALS.type }],
    ['a video where videos are not taken', file(MP4, 'video/mp4'), false, { ok: false, message: REFUSALS.type }],
    ['a 2 GB video', claimedSize(file(MP4, 'video/mp4'), 2 * 1024 ** 3), true, { ok: false, message: REFUSALS.videoSize }],
    ['a video of exactly the limit', claimedSize(file(MP4, 'video/mp4'), VIDEO_SIZE_LIMIT), true, { ok: true, kind: 'video' }],
  ])('%s', async (_, blob, allowVideo, expected) => {
    expect(await checkFile(blob, allowVideo)).toEqual(expected);
  });
});
