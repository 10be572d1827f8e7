import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { FriendshipStatus } from '../service/records';
import { LOOKUP_PAUSE_MS, RelationshipLookup } from './relationshipLookup.svelte';

type Vector = { user: bigint; friendship: FriendshipStatus; following: boolean; followsYou: boolean };

const vector = (user: bigint, friendship: FriendshipStatus, following = false, followsYou = false): Vector => ({
  user,
  friendship,
  following,
  followsYou,
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A lookup whose service answers from `known` (unknown users left out) and notes each call. */
function lookupAnswering(known: Vector[]) {
  const cache = createEntityCache();
  const calls: bigint[][] = [];
  const ask = vi.fn(async (users: bigint[]) => {
    calls.push(users);
    return known.filter((entry) => users.includes(entry.user));
  });
  return { cache, calls, ask, lookup: new RelationshipLookup(cache, ask) };
}

describe('RelationshipLookup', () => {
  it('asks once for the authors that come on screen together, and writes what it hears into the cache', async () => {
    const { cache, calls, lookup } = lookupAnswering([vector(1n, 'befriended'), vector(2n, 'none', true, true), vector(3n, 'theyOffered')]);
    for (const author of [1n, 2n, 1n, 3n]) lookup.want(author);
    expect(lookup.settled.size).toBe(0);
    await vi.advanceTimersByTimeAsync(LOOKUP_PAUSE_MS);
    expect(calls).toEqual([[1n, 2n, 3n]]);
    expect([...cache.myFriendships]).toEqual([
      [1n, 'befriended'],
      [2n, 'none'],
      [3n, 'theyOffered'],
    ]);
    expect([cache.myFollowees.get(1n), cache.myFollowees.get(2n)]).toEqual([false, true]);
    expect([...cache.myFollowers.keys()]).toEqual([2n]);
    expect([...lookup.settled]).toEqual([1n, 2n, 3n]);

    // an author seen again is not asked again; a new one is
    lookup.want(2n);
    lookup.want(4n);
    await vi.advanceTimersByTimeAsync(LOOKUP_PAUSE_MS);
    expect(calls).toEqual([[1n, 2n, 3n], [4n]]);
    expect(lookup.settled.has(4n)).toBe(true);
  });

  it('asks for at most 200 authors a call', async () => {
    const { calls, lookup } = lookupAnswering([]);
    for (let author = 1n; author <= 450n; author++) lookup.want(author);
    await vi.advanceTimersByTimeAsync(LOOKUP_PAUSE_MS);
    expect(calls.map((users) => users.length)).toEqual([200, 200, 50]);
  });

  it('keeps a change the user made while the call was out', async () => {
    let answer!: (vectors: Vector[]) => void;
    const cache = createEntityCache();
    const lookup = new RelationshipLookup(cache, () => new Promise<Vector[]>((resolve) => (answer = resolve)));
    lookup.want(1n);
    lookup.want(2n);
    await vi.advanceTimersByTimeAsync(LOOKUP_PAUSE_MS);
    cache.myFriendships.set(1n, 'youOffered'); // "Add friend" chosen meanwhile
    answer([vector(1n, 'none'), vector(2n, 'befriended')]);
    await vi.advanceTimersByTimeAsync(0);
    expect(cache.myFriendships.get(1n)).toBe('youOffered');
    expect(cache.myFriendships.get(2n)).toBe('befriended');
  });

  it('logs a failed call and lets the menus show what the cache knows', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const cache = createEntityCache();
    const lookup = new RelationshipLookup(cache, async () => {
      throw new Error('offline');
    });
    lookup.want(7n);
    await vi.advanceTimersByTimeAsync(LOOKUP_PAUSE_MS);
    expect(logged).toHaveBeenCalledWith('Failed to load relationships:', expect.any(Error));
    expect(lookup.settled.has(7n)).toBe(true);
    expect(cache.myFriendships.has(7n)).toBe(false);
    logged.mockRestore();
  });
});
