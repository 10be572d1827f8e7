import { describe, expect, it } from 'vitest';
import { render } from '@testing-library/svelte';
import AppContextProbe from '../AppContextProbe.svelte';
import { cacheGroups, createEntityCache, pairKey } from './storeContext.svelte';

describe('the entity cache', () => {
  it('holds the deleted-user placeholder under -2 and nobody under -1 before sign-in', () => {
    const cache = createEntityCache();
    expect(cache.users.get(-2n)).toMatchObject({ id: -2n, username: 'deleted', name: '[deleted]', bot: true, chatColor: 'FFFFFF' });
    expect(cache.users.get(-2n)?.joined.toISOString()).toBe('2000-01-01T00:00:00.000Z');
    expect(cache.users.has(-1n)).toBe(false);
  });

  it('finds a 64-bit id by value, whoever wrote it', () => {
    const cache = createEntityCache();
    const id = BigInt('9007199254740993');
    cacheGroups(
      cache,
      [{ id, slug: 'big', name: 'Big' } as never],
      [{ user: 5n, group: id } as never],
    );
    expect(cache.groups.get(BigInt('9007199254740993'))?.slug).toBe('big');
    expect(cache.groupMemberships.has(pairKey(5n, BigInt('9007199254740993')))).toBe(true);
    expect(pairKey(5n, id)).toBe('5~9007199254740993');
  });

  it('refuses to be looked up by a component outside any context', () => {
    expect(() => render(AppContextProbe)).toThrow(/^App context not found/);
  });
});
