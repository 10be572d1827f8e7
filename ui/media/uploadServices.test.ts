// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { postImage } from './uploadServices';

const picture = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], 'shot.png', { type: 'image/png' });

describe('image upload answers', () => {
  it.each([
    [200, undefined],
    // an earlier try got through before its answer was lost
    [409, undefined],
    [410, 'mediaSlotExpired'],
    [413, 'mediaTooLarge'],
    [415, 'mediaServiceRefused'],
    [502, 'mediaUploadFailed'],
  ])('status %i ends the upload with %s', async (status, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fetcher = vi.fn(async () => new Response(status === 200 ? '{}' : '', { status }));
    const upload = postImage(fetcher, 'https://media.test/upload/7', picture);
    if (message === undefined) await expect(upload).resolves.toBeUndefined();
    else await expect(upload).rejects.toThrow(message);
  });
});
