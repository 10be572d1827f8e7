import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { File as ServiceFile } from '../service/records';
import { MediaService } from './mediaService';

afterEach(() => vi.restoreAllMocks());

describe('MediaService', () => {
  it("keeps a file's record in the cache, and logs a failure without keeping anything", async () => {
    const file = { id: 4n, hostId: 'abc' } as ServiceFile;
    const getFile = vi.fn().mockResolvedValueOnce(file).mockRejectedValueOnce(new Error('Not Found'));
    const cache = createEntityCache();
    const media = new MediaService({ getFile } as unknown as ServiceClient, cache);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await media.loadFile(4n);
    await media.loadFile(5n);
    expect(cache.files.get(4n)).toBe(file);
    expect(cache.files.has(5n)).toBe(false);
    expect(errors).toHaveBeenCalledWith('Failed to load attachment:', new Error('Not Found'));
  });
});
