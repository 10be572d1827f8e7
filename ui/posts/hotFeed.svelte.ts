// The Hot page's posts: page 1 of the year's hot list first, the next of its four pages when the
// list asks for more.
import type { AppContext } from '../core/appContext';
import { SIGNED_IN_USER_KEY } from '../core/stores/storeContext.svelte';
import type { Thread } from '../service/records';
import { hotPageRequest } from './hotPage';
import { cachePostPage } from './postCache';

const LAST_PAGE = 4;

export class HotFeed {
  threads = $state<Thread[]>([]);
  loading = $state(true);
  failed = $state(false);
  #page = 0;
  #more = true;
  #app: AppContext;

  constructor(app: AppContext) {
    this.#app = app;
  }

  async load(): Promise<void> {
    this.loading = true;
    this.failed = false;
    this.#page = 0;
    this.#more = true;
    try {
      this.threads = await this.#fetch(1);
    } catch (error) {
      console.error('Failed to load hot posts:', error);
      this.failed = true;
    } finally {
      this.loading = false;
    }
  }

  /** The next page, appended; quietly nothing once the pages run out. */
  async loadMore(): Promise<void> {
    if (!this.#more || this.loading || this.#page >= LAST_PAGE) return;
    try {
      const more = await this.#fetch(this.#page + 1);
      const known = new Set(this.threads.map((thread) => thread.focus));
      this.threads = [...this.threads, ...more.filter((thread) => !known.has(thread.focus))];
    } catch (error) {
      console.error('Failed to load hot posts:', error);
    }
  }

  async #fetch(page: number): Promise<Thread[]> {
    const { cache, auth, startRequests } = this.#app;
    if (auth.user) cache.users.set(SIGNED_IN_USER_KEY, auth.user);
    const answer = await startRequests.call('listHotPosts', hotPageRequest(page));
    cachePostPage(cache, answer);
    this.#page = page;
    const posts = answer.posts ?? [];
    if (posts.length === 0) this.#more = false;
    return posts.map((post) => ({ focus: post.id }));
  }
}
