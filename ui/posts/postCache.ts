// Pages of posts write everything they bring into the entity cache, overwriting older copies.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import { pairKey } from '../core/stores/storeContext.svelte';
import type { Badge, File, Post, Reaction, User } from '../service/records';

export interface PostPageAnswer {
  posts?: Post[];
  users?: User[];
  files?: File[];
  badges?: Badge[];
  reactions?: Reaction[];
  followers?: bigint[];
  followees?: bigint[];
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a instanceof Date && b instanceof Date) return a.getTime() === b.getTime();
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((item, i) => sameValue(item, b[i]));
  return a === b;
}

/** Whether two records hold the same values, field by field (one level deep, lists compared item by item). */
export function sameRecord(a: object | undefined, b: object): boolean {
  if (!a) return false;
  const keys = Object.keys(b);
  return keys.length === Object.keys(a).length && keys.every((key) => sameValue((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
}

/** Writes a record unless the cache holds the same values already, so views of it do not redraw for nothing. */
function put<K, V extends object>(map: Map<K, V>, key: K, value: V): void {
  if (!sameRecord(map.get(key), value)) map.set(key, value);
}

export function cachePostPage(cache: EntityCache, answer: PostPageAnswer): void {
  for (const post of answer.posts ?? []) put(cache.posts, post.id, post);
  for (const user of answer.users ?? []) put(cache.users, user.id, user);
  for (const file of answer.files ?? []) put(cache.files, file.id, file);
  for (const badge of answer.badges ?? []) put(cache.badges, badge.id, badge);
  for (const reaction of answer.reactions ?? []) put(cache.reactions, pairKey(reaction.userId, reaction.postId), reaction);
  for (const follower of answer.followers ?? []) if (!cache.myFollowers.has(follower)) cache.myFollowers.set(follower, true);
  for (const followee of answer.followees ?? []) if (cache.myFollowees.get(followee) !== true) cache.myFollowees.set(followee, true);
}
