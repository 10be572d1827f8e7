// The posts area's operations on the service: every page of posts is written into the entity cache
// and handed to the views as threads; likes and relationship changes show in the cache at once.
import { perApp } from '../core/areaService';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Thread } from '../service/records';
import { cachePostPage, type PostPageAnswer } from './postCache';
import { toggleLike } from './reactions';
import type { RelationItem } from './relationship';

const LIST_SIZE = 50;

export class PostsService {
  constructor(
    private readonly client: ServiceClient,
    private readonly cache: EntityCache,
  ) {}

  /** The thread of one post; thrown when it failed ("Not Found" for an id that names no post). */
  async thread(postId: bigint): Promise<Thread | undefined> {
    const answer = await this.client.getThreadForPost(postId);
    cachePostPage(this.cache, answer);
    return answer.thread;
  }

  /** A group's posts, in the service's order; none when the list failed (logged). */
  groupThreads(groupId: bigint): Promise<Thread[]> {
    return this.threads(() => this.client.listFeedPosts({ groups: [groupId], count: LIST_SIZE }), 'Failed to load group posts:');
  }

  /** Someone's posts, newest first; none when the list failed (logged). */
  userThreads(userId: bigint): Promise<Thread[]> {
    const list = () => this.client.listUserPosts({ user: userId, count: LIST_SIZE }) as Promise<PostPageAnswer>;
    return this.threads(list, 'Failed to load user posts:');
  }

  /** Whether the post is gone; a refusal is logged. */
  async delete(postId: bigint): Promise<boolean> {
    try {
      await this.client.deletePost(postId);
      return true;
    } catch (error) {
      console.error('Failed to delete post:', error);
      return false;
    }
  }

  /** Likes the post, or takes the like back; shown at once, rolled back when the service refuses. */
  toggleLike(userId: bigint, postId: bigint): Promise<void> {
    return toggleLike(this.cache, userId, postId, (request) => this.client.reactToPost(request));
  }

  /** Tells the service the post was viewed. */
  countView(postId: bigint): Promise<unknown> {
    return this.client.trackPostView({ post: postId });
  }

  /** The signed-in user's relationship with each of the authors. */
  relationshipsOf(authors: bigint[]) {
    return this.client.getFollowVectors(authors);
  }

  /** A relationship menu's choice: shown in the cache at once, sent without waiting; a refusal is logged. */
  changeRelationship(item: RelationItem, author: bigint): void {
    if (!item.apply || !item.route) return;
    item.apply(this.cache, author);
    this.client[item.route](author).catch((error: unknown) => console.error('Failed to update relationship:', error));
  }

  private async threads(list: () => Promise<PostPageAnswer>, failureText: string): Promise<Thread[]> {
    try {
      const answer = await list();
      cachePostPage(this.cache, answer);
      return (answer.posts ?? []).map((post) => ({ focus: post.id }));
    } catch (error) {
      console.error(failureText, error);
      return [];
    }
  }
}

export const postsService = perApp((app) => new PostsService(app.connection.client, app.cache));
