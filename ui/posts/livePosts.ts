// What a page does with the posts `listenToPosts` pushes: a post it shows comes with new counts and
// replaces its cached copy; a new reply to one of them means the thread has grown.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { Post, Thread } from '../service/records';

/** Every post a thread shows: the post it replies to, its focus and all replies below. */
export function threadPostIds(thread: Thread): bigint[] {
  const ids = thread.replyTo === undefined ? [] : [thread.replyTo];
  const walk = (node: Thread): void => {
    ids.push(node.focus);
    for (const reply of node.replies ?? []) walk(reply);
  };
  walk(thread);
  return ids;
}

export type LiveOutcome = 'updated' | 'newReply' | 'ignored';

export function applyLivePost(cache: Pick<EntityCache, 'posts'>, shown: readonly bigint[], post: Post): LiveOutcome {
  if (shown.includes(post.id)) {
    // the counts change; what the page already knows of the post stays (nothing is lost if the push is partial)
    cache.posts.set(post.id, { ...cache.posts.get(post.id), ...post });
    return 'updated';
  }
  if (post.replyTo !== undefined && shown.includes(post.replyTo)) return 'newReply';
  return 'ignored';
}
