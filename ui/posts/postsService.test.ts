import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Post, User } from '../service/records';
import { PostsService } from './postsService';
import { relationItems } from './relationship';

const post = (id: bigint) => ({ id, author: 5n }) as Post;
const author = { id: 5n, username: 'pixel' } as User;

function setup(routes: Record<string, (...args: never[]) => Promise<unknown>>) {
  const cache = createEntityCache();
  const client = Object.fromEntries(Object.entries(routes).map(([name, route]) => [name, vi.fn(route)]));
  return { cache, client, posts: new PostsService(client as unknown as ServiceClient, cache) };
}

const fail = async () => {
  throw new Error('Bad Gateway');
};

afterEach(() => vi.restoreAllMocks());

describe('lists of posts', () => {
  it.each([
    ['a group', 'listFeedPosts', { groups: [9n], count: 50 }, (posts: PostsService) => posts.groupThreads(9n), 'Failed to load group posts:'],
    ['a user', 'listUserPosts', { user: 9n, count: 50 }, (posts: PostsService) => posts.userThreads(9n), 'Failed to load user posts:'],
  ] as const)("%s's posts come as threads, their posts and authors in the cache; a failure is logged as %s", async (_name, route, request, list, text) => {
    const answered = setup({ [route]: async () => ({ posts: [post(2n), post(1n)], users: [author] }) });
    expect(await list(answered.posts)).toEqual([{ focus: 2n }, { focus: 1n }]);
    expect(answered.client[route]).toHaveBeenCalledWith(request);
    expect(answered.cache.posts.has(1n) && answered.cache.users.has(5n)).toBe(true);

    const failed = setup({ [route]: fail });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await list(failed.posts)).toEqual([]);
    expect(errors).toHaveBeenCalledWith(text, expect.any(Error));
  });

  it("a post's thread is handed over and its posts cached; a failure is the caller's to word", async () => {
    const thread = { focus: 3n, replies: [] };
    const { cache, posts } = setup({ getThreadForPost: async () => ({ thread, posts: [post(3n)] }) });
    expect(await posts.thread(3n)).toEqual(thread);
    expect(cache.posts.has(3n)).toBe(true);
    await expect(setup({ getThreadForPost: fail }).posts.thread(3n)).rejects.toThrow('Bad Gateway');
  });
});

describe('changing posts and relationships', () => {
  it('deleting says whether the post is gone, and logs a refusal', async () => {
    expect(await setup({ deletePost: async () => undefined }).posts.delete(3n)).toBe(true);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await setup({ deletePost: fail }).posts.delete(3n)).toBe(false);
    expect(errors).toHaveBeenCalledWith('Failed to delete post:', expect.any(Error));
  });

  it('a relationship choice shows in the cache at once and reaches its route; a refusal is logged', async () => {
    const [follow] = relationItems({ following: false, friendship: 'none' });
    const { cache, client, posts } = setup({ followUser: fail });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    posts.changeRelationship(follow, 5n);
    expect(cache.myFollowees.get(5n)).toBe(true);
    expect(client.followUser).toHaveBeenCalledWith(5n);
    await vi.waitFor(() => expect(errors).toHaveBeenCalledWith('Failed to update relationship:', expect.any(Error)));
  });
});
