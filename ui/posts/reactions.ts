// Likes are optimistic: the cache shows the new reaction and score at once; when the service
// refuses, both go back to what they were.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import { pairKey } from '../core/stores/storeContext.svelte';
import type { Reaction, ReactionType } from '../service/records';

/** The reaction type that means "no reaction"; the service takes it to remove one's reaction. */
export const NO_REACTION = '';
export const LIKE = '👍';

/** What a reaction adds to a post's score. */
export function reactionWorth(type: string): bigint {
  if (type === NO_REACTION) return 0n;
  if (type === '👍') return 1n;
  if (type === '👎') return -1n;
  return 5n;
}

export type SendReaction = (request: { postId: bigint; type: ReactionType | typeof NO_REACTION }) => Promise<unknown>;

function applyReaction(cache: EntityCache, key: string, postId: bigint, next: Reaction | undefined, delta: bigint): void {
  if (next) cache.reactions.set(key, next);
  else cache.reactions.delete(key);
  const post = cache.posts.get(postId);
  if (post) cache.posts.set(postId, { ...post, score: (post.score ?? 0n) + delta });
}

/** Likes the post, or takes the like back when the user's reaction is one already. */
export async function toggleLike(cache: EntityCache, userId: bigint, postId: bigint, send: SendReaction): Promise<void> {
  const key = pairKey(userId, postId);
  const old = cache.reactions.get(key);
  const oldType = old?.type ?? NO_REACTION;
  const type = oldType !== NO_REACTION ? NO_REACTION : LIKE;
  const now = new Date();
  const next: Reaction = { postId, userId, created: now, updated: now, type };
  const delta = reactionWorth(type) - reactionWorth(oldType);
  applyReaction(cache, key, postId, next, delta);
  try {
    await send({ postId, type });
  } catch (error) {
    console.error('Failed to react to post:', error);
    applyReaction(cache, key, postId, old, -delta);
  }
}
