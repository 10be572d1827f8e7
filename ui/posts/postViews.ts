// A post counts as viewed once per page view: the first time it comes on screen in a list, the
// service hears `trackPostView`; scrolling past it again, or a second list of the same page showing
// it, asks nothing more. A failure changes nothing on screen.
import { getContext, setContext } from 'svelte';

const CONTEXT_KEY = Symbol('postViews');

export class PostViews {
  readonly #seen = new Set<bigint>();

  constructor(private readonly track: (postId: bigint) => Promise<unknown>) {}

  seen(postId: bigint): void {
    if (this.#seen.has(postId)) return;
    this.#seen.add(postId);
    this.track(postId).catch((error: unknown) => console.debug('Failed to track post view:', error));
  }
}

/** The page's tracker: the outermost list makes it, lists inside it (threads) share it. */
export function providePostViews(make: () => PostViews): PostViews {
  return getContext<PostViews | undefined>(CONTEXT_KEY) ?? setContext(CONTEXT_KEY, make());
}

export function postViews(): PostViews | undefined {
  return getContext<PostViews | undefined>(CONTEXT_KEY);
}
