import { describe, expect, it } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { User } from '../service/records';
import { cachePostPage, sameRecord } from './postCache';

describe('cachePostPage', () => {
  it.each([
    [{ a: 1, d: new Date(5) }, { a: 1, d: new Date(5) }, true],
    [{ a: 1, d: new Date(5) }, { a: 1, d: new Date(6) }, false],
    [{ l: [1n, 2n] }, { l: [1n, 2n] }, true],
    [{ l: [1n, 2n] }, { l: [1n] }, false],
    [{ a: 1 }, { a: 1, b: 2 }, false],
  ])('%o and %o hold the same values: %s', (a, b, same) => expect(sameRecord(a, b)).toBe(same));

  it('keeps the cached record when a page brings the same values, and takes changed ones', () => {
    const cache = createEntityCache();
    const first = { id: 1n, username: 'nova', joined: new Date(1) } as User;
    cachePostPage(cache, { users: [first] });
    cachePostPage(cache, { users: [{ ...first, joined: new Date(1) }] });
    expect(cache.users.get(1n)).toBe(first);
    cachePostPage(cache, { users: [{ ...first, username: 'nova2' }] });
    expect(cache.users.get(1n)?.username).toBe('nova2');
  });
});
