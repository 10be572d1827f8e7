// Client-side paging of a post list: 20 threads at first, 20 more each time the reader scrolls past
// 85 % of the scrolling ancestor, then a 100 ms pause; once every thread shows, the owner is asked
// once for another page (again only after the list has grown). The list draws the threads it
// shows a few an animation frame, so a step of 20 never holds the scrolling up for long.
export const PAGE_STEP = 20;
export const PAUSE_MS = 100;
export const SCROLL_THRESHOLD = 0.85;
export const DRAWN_PER_FRAME = 4;

export class ThreadPaging {
  shown = $state(PAGE_STEP);
  /** the threads drawn: the first step at once, later ones catching up with `shown` frame by frame */
  drawn = $state(PAGE_STEP);
  #frame = 0;
  #paused = false;
  #asked = false;
  #total = 0;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #onneedspage: (() => void) | undefined;

  constructor(onneedspage?: () => void) {
    this.#onneedspage = onneedspage;
  }

  /** The list's thread count; growing clears the request for a page. */
  setTotal(total: number): void {
    if (total > this.#total) this.#asked = false;
    this.#total = total;
  }

  /** One scroll event of the scrolling ancestor. */
  scrolled(scrollTop: number, clientHeight: number, scrollHeight: number): void {
    if (scrollHeight <= 0 || (scrollTop + clientHeight) / scrollHeight <= SCROLL_THRESHOLD || this.#paused) return;
    if (this.shown < this.#total) {
      this.shown += PAGE_STEP;
      this.#pause();
      this.#drawMore();
      return;
    }
    if (!this.#onneedspage || this.#asked) return;
    this.#asked = true;
    this.#onneedspage();
  }

  #pause(): void {
    this.#paused = true;
    this.#timer = setTimeout(() => (this.#paused = false), PAUSE_MS);
  }

  #drawMore(): void {
    if (this.#frame) return;
    this.#frame = requestAnimationFrame(() => {
      this.#frame = 0;
      this.drawn = Math.min(this.shown, this.drawn + DRAWN_PER_FRAME);
      if (this.drawn < this.shown) this.#drawMore();
    });
  }

  destroy(): void {
    clearTimeout(this.#timer);
    cancelAnimationFrame(this.#frame);
  }
}

/** The nearest ancestor that scrolls (overflow auto or scroll), or undefined. */
export function scrollingAncestor(element: HTMLElement): HTMLElement | undefined {
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const overflow = getComputedStyle(parent).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return parent;
  }
  return undefined;
}
