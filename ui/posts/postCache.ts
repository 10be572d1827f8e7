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

export function cachePostPage(cache: EntityCache, answer: PostPageAnswer): void {
  for (const post of answer.posts ?? []) cache.posts.set(post.id, post);
  for (const user of answer.users ?? []) cache.users.set(user.id, user);
  for (const file of answer.files ?? []) cache.files.set(file.id, file);
  for (const badge of answer.badges ?? []) cache.badges.set(badge.id, badge);
  for (const reaction of answer.reactions ?? []) cache.reactions.set(pairKey(reaction.userId, reaction.postId), reaction);
  for (const follower of answer.followers ?? []) cache.myFollowers.set(follower, true);
  for (const followee of answer.followees ?? []) cache.myFollowees.set(followee, true);
}
