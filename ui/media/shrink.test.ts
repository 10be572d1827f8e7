import { describe, expect, it } from 'vitest';
import { IMAGE_SIZE_LIMIT as L } from './limits';
import { firstAttempt, nextAttempt, type Attempt } from './shrinkPlan';
import { SHRINK_ERRORS, shrinkImage, type DecodedPicture } from './shrinkImage';

/** The attempts a picture goes through when every result stays too large. */
function plan(width: number, height: number, size: number, count: number): Attempt[] {
  const attempts = [firstAttempt(width, height, size)];
  while (attempts.length < count) attempts.push(nextAttempt(attempts[attempts.length - 1])!);
  return attempts;
}

/** A picture whose encoded size follows `sizeOf`; it records what it was asked for. */
function fakePicture(width: number, height: number, sizeOf: (a: Attempt) => number | null) {
  const asked: Attempt[] = [];
  let released = false;
  const picture: DecodedPicture = {
    width,
    height,
    async encode(attempt, type) {
      asked.push(attempt);
      const size = sizeOf(attempt);
      return size === null ? null : new Blob([new Uint8Array(size)], { type });
    },
    release: () => (released = true),
  };
  return { decode: async () => picture, asked, released: () => released };
}

const bigFile = (size: number, type = 'image/jpeg') => new File([new Uint8Array(size)], 'shot.jpg', { type });

describe('shrink attempts', () => {
  it.each([
    // size as a multiple of the limit, natural sides → first sides at quality 0.9
    [4, 6000, 4000, 2449, 1632], // √(1/6) ≈ 0.408
    [1.5, 4000, 3000, 2666, 2000], // √(1/2.25) = 2/3
    [1 + 1 / L, 1000, 1000, 816, 816], // one byte over: √(1/1.5)
  ])('%f × the limit from %i×%i starts at %i×%i', (ratio, width, height, w, h) => {
    expect(firstAttempt(width, height, ratio * L)).toEqual({ width: w, height: h, quality: 0.9 });
  });

  it('lowers the quality in steps of 0.2 to 0.3, then shrinks by a quarter at quality 0.8', () => {
    const steps = plan(2000, 1000, 1.5 * L, 9).map(({ width, height, quality }) => [width, height, quality]);
    expect(steps).toEqual([
      [1333, 666, 0.9],
      [1333, 666, 0.7],
      [1333, 666, 0.5],
      [1333, 666, 0.3],
      [999, 499, 0.8],
      [999, 499, 0.6],
      [999, 499, 0.4],
      [999, 499, 0.2], // from 0.8 the steps pass 0.3 and end at 0.2
      [749, 374, 0.8],
    ]);
  });
});

describe('shrinkImage', () => {
  it('returns a file of exactly the limit unchanged, without decoding it', async () => {
    const file = bigFile(L);
    const picture = fakePicture(10, 10, () => 1);
    expect(await shrinkImage(file, picture.decode)).toBe(file);
    expect(picture.asked).toHaveLength(0);
  });

  it('keeps the name, takes the encoded type and stops at the first result under the limit', async () => {
    const picture = fakePicture(6000, 4000, (a) => (a.quality > 0.6 ? L + 1 : L - 5));
    const shrunk = await shrinkImage(bigFile(4 * L, 'image/webp'), picture.decode);
    expect([shrunk.name, shrunk.type, shrunk.size]).toEqual(['shot.jpg', 'image/webp', L - 5]);
    expect(picture.asked.map((a) => a.quality)).toEqual([0.9, 0.7, 0.5]);
    expect(picture.released()).toBe(true);
  });

  it.each<[string, () => number | null, string, number]>([
    ['always too large', () => L + 1, SHRINK_ERRORS.attempts, 20],
    ['no encoder output', () => null, SHRINK_ERRORS.blob, 1],
  ])('%s fails after the right number of attempts', async (_, sizeOf, message, attempts) => {
    const picture = fakePicture(6000, 4000, sizeOf);
    await expect(shrinkImage(bigFile(2 * L), picture.decode)).rejects.toThrow(message);
    expect(picture.asked).toHaveLength(attempts);
    expect(picture.released()).toBe(true);
  });

  it('encodes a file without a type as JPEG', async () => {
    const picture = fakePicture(100, 100, () => 10);
    const shrunk = await shrinkImage(bigFile(2 * L, ''), picture.decode);
    expect(shrunk.type).toBe('image/jpeg');
  });
});
