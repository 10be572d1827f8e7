// The signed-in user's relationship with the authors a page shows, asked once for them all:
// authors asked for within a short pause go out in one `getFollowVectors` call (up to 200 each),
// and each author is asked for once per page. The answers land in the entity cache, where the
// relationship menus read them; an entry the user changed while the call was out (a click on
// "Add friend") keeps the change.
import { getContext, setContext } from 'svelte';
import { SvelteSet } from 'svelte/reactivity';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';

/** Authors that come on screen within this pause share one call. */
export const LOOKUP_PAUSE_MS = 50;
const MOST_USERS_PER_CALL = 200;
const CONTEXT_KEY = Symbol('relationshipLookup');

type Ask = ServiceClient['getFollowVectors'];

export class RelationshipLookup {
  /** authors whose relationship is answered (or could not be: the cache's state stands) */
  readonly settled = new SvelteSet<bigint>();
  private readonly asked = new Set<bigint>();
  private waiting: bigint[] = [];
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly cache: EntityCache,
    private readonly ask: Ask,
  ) {}

  /** An author came on screen. */
  want(author: bigint): void {
    if (this.asked.has(author)) return;
    this.asked.add(author);
    this.waiting.push(author);
    this.timer ??= setTimeout(() => this.send(), LOOKUP_PAUSE_MS);
  }

  destroy(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.waiting = [];
  }

  private send(): void {
    this.timer = undefined;
    const authors = this.waiting.splice(0);
    for (let start = 0; start < authors.length; start += MOST_USERS_PER_CALL) {
      void this.lookUp(authors.slice(start, start + MOST_USERS_PER_CALL));
    }
  }

  private async lookUp(authors: bigint[]): Promise<void> {
    const before = new Map(authors.map((author) => [author, this.stateOf(author)]));
    try {
      for (const answer of await this.ask(authors)) {
        if (this.stateOf(answer.user) !== before.get(answer.user)) continue;
        this.cache.myFriendships.set(answer.user, answer.friendship);
        this.cache.myFollowees.set(answer.user, answer.following);
        if (answer.followsYou) this.cache.myFollowers.set(answer.user, true);
        else this.cache.myFollowers.delete(answer.user);
      }
    } catch (error) {
      console.error('Failed to load relationships:', error);
    }
    for (const author of authors) this.settled.add(author);
  }

  /** What the cache says of the author, as one comparable text. */
  private stateOf(author: bigint): string {
    return `${this.cache.myFriendships.get(author)}/${this.cache.myFollowees.get(author)}`;
  }
}

/** The page's lookup: the outermost post list makes it, lists inside it share it. */
export function provideRelationshipLookup(make: () => RelationshipLookup): RelationshipLookup {
  return getContext<RelationshipLookup | undefined>(CONTEXT_KEY) ?? setContext(CONTEXT_KEY, make());
}

export function relationshipLookup(): RelationshipLookup | undefined {
  return getContext<RelationshipLookup | undefined>(CONTEXT_KEY);
}
