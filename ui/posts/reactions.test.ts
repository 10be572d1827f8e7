import { describe, expect, it, vi } from 'vitest';
import { createEntityCache, pairKey } from '../core/stores/storeContext.svelte';
import type { Post } from '../service/records';
import { reactionWorth, toggleLike } from './reactions';

const USER = 7n;
const POST = 42n;

function cacheWith(score: bigint, reaction?: string) {
  const cache = createEntityCache();
  const post = { id: POST, author: 1n, echoes: 0n, likes: 0n, replies: 0n, score, publish: new Date(), created: new Date() } as Post;
  cache.posts.set(POST, post);
  if (reaction !== undefined) cache.reactions.set(pairKey(USER, POST), { userId: USER, postId: POST, type: reaction, created: new Date() });
  return cache;
}

describe('reactionWorth', () => {
  it.each([
    ['👍', 1n],
    ['👎', -1n],
    ['', 0n],
    ['💖', 5n],
  ])('%s is worth %s', (type, worth) => expect(reactionWorth(type)).toBe(worth));
});

describe('toggleLike', () => {
  it.each([
    ['likes an unliked post', 10n, undefined, 11n, '👍'],
    ['takes a like back', 11n, '👍', 10n, ''],
    ['a dislike becomes no reaction', 9n, '👎', 10n, ''],
  ])('%s', async (_name, score, before, after, sent) => {
    const cache = cacheWith(score, before);
    const send = vi.fn().mockResolvedValue(undefined);
    const pending = toggleLike(cache, USER, POST, send);
    expect(cache.posts.get(POST)?.score).toBe(after);
    await pending;
    expect(send).toHaveBeenCalledWith({ postId: POST, type: sent });
    expect(cache.posts.get(POST)?.score).toBe(after);
  });

  it('rolls the score and the reaction back when the service refuses', async () => {
    const cache = cacheWith(10n);
    let refuse!: (error: Error) => void;
    const send = vi.fn(() => new Promise((_resolve, reject) => (refuse = reject)));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const pending = toggleLike(cache, USER, POST, send);
    expect(cache.posts.get(POST)?.score).toBe(11n);
    expect(cache.reactions.get(pairKey(USER, POST))?.type).toBe('👍');
    refuse(new Error('409 Conflict'));
    await pending;
    expect(cache.posts.get(POST)?.score).toBe(10n);
    expect(cache.reactions.has(pairKey(USER, POST))).toBe(false);
  });
});
