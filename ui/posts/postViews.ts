// A post counts as viewed once per page view: the first time it comes on screen in a list, the
// service hears `trackPostView`; scrolling past it again, or a second list of the same page showing
// it, asks nothing more. The requests leave when the page is idle, a few at a time, never in the
// middle of scrolling. A failure changes nothing on screen.
import { getContext, setContext } from 'svelte';

const CONTEXT_KEY = Symbol('postViews');

/** Runs `work` when the page is idle (within 2 s); without idle callbacks, soon after. */
export type IdleScheduler = (work: (deadline?: IdleDeadline) => void) => void;

const whenIdle: IdleScheduler = (work) => {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: 2000 });
  else setTimeout(work, 200);
};

export class PostViews {
  readonly #seen = new Set<bigint>();
  readonly #waiting: bigint[] = [];
  #scheduled = false;

  constructor(
    private readonly track: (postId: bigint) => Promise<unknown>,
    private readonly idle: IdleScheduler = whenIdle,
  ) {}

  seen(postId: bigint): void {
    if (this.#seen.has(postId)) return;
    this.#seen.add(postId);
    this.#waiting.push(postId);
    this.#schedule();
  }

  #schedule(): void {
    if (this.#scheduled) return;
    this.#scheduled = true;
    this.idle((deadline) => this.#send(deadline));
  }

  /** One view at least, more while the idle period lasts; the rest in the next one. */
  #send(deadline?: IdleDeadline): void {
    this.#scheduled = false;
    do {
      const postId = this.#waiting.shift()!;
      this.track(postId).catch((error: unknown) => console.debug('Failed to track post view:', error));
    } while (this.#waiting.length > 0 && deadline !== undefined && deadline.timeRemaining() > 1);
    if (this.#waiting.length > 0) this.#schedule();
  }
}

/** The page's tracker: the outermost list makes it, lists inside it (threads) share it. */
export function providePostViews(make: () => PostViews): PostViews {
  return getContext<PostViews | undefined>(CONTEXT_KEY) ?? setContext(CONTEXT_KEY, make());
}

export function postViews(): PostViews | undefined {
  return getContext<PostViews | undefined>(CONTEXT_KEY);
}
