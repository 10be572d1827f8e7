import { describe, expect, it } from 'vitest';
import type { Post } from '../service/records';
import { applyLivePost, threadPostIds } from './livePosts';

const post = (fields: Partial<Post>) => ({ author: 1n, score: 0n, replies: 0n, echoes: 0n, ...fields }) as Post;

describe('live posts', () => {
  it('lists every post of a thread, its parent first', () => {
    const thread = { focus: 2n, replyTo: 1n, replies: [{ focus: 3n, replies: [{ focus: 5n }] }, { focus: 4n }] };
    expect(threadPostIds(thread)).toEqual([1n, 2n, 3n, 5n, 4n]);
  });

  it('updates shown posts, recognises new replies and ignores the rest', () => {
    const posts = new Map<bigint, Post>([[2n, post({ id: 2n, body: '<p>hi</p>', score: 1n })]]);
    const cache = { posts } as never;
    expect(applyLivePost(cache, [2n], post({ id: 2n, score: 6n, replies: 1n }))).toBe('updated');
    expect(posts.get(2n)).toMatchObject({ body: '<p>hi</p>', score: 6n, replies: 1n });
    expect(applyLivePost(cache, [2n], post({ id: 9n, replyTo: 2n }))).toBe('newReply');
    expect(applyLivePost(cache, [2n], post({ id: 10n, replyTo: 7n }))).toBe('ignored');
    expect(posts.has(9n)).toBe(false);
  });
});
