// The grid layout of a post list: masonry columns with a 20 px gutter, no animation, the width
// fitted to whole columns. Its code loads on first use. The grid lays itself out again, at most
// once per frame, when an image finishes loading, when the list changes size and when a video
// element or video player appears anywhere inside (each watched once, marked data-observed).
const VIDEO_SELECTOR = 'video:not([data-observed]), mux-player:not([data-observed])';

export class PostGrid {
  #container: HTMLElement;
  #masonry: { layout(): void; reloadItems(): void; destroy(): void } | undefined;
  #frame = 0;
  #resize: ResizeObserver | undefined;
  #mutations: MutationObserver | undefined;
  #destroyed = false;
  #stopImages: (() => void) | undefined;

  constructor(container: HTMLElement) {
    this.#container = container;
  }

  async start(): Promise<void> {
    const [{ default: Masonry }, { default: imagesLoaded }] = await Promise.all([import('masonry-layout'), import('imagesloaded')]);
    if (this.#destroyed) return;
    this.#masonry = new Masonry(this.#container, {
      itemSelector: '.grid-item',
      columnWidth: '.grid-sizer',
      gutter: 20,
      transitionDuration: 0,
      fitWidth: true,
    });
    const images = imagesLoaded(this.#container);
    const relayout = () => this.relayout();
    images.on('progress', relayout);
    this.#stopImages = () => images.off('progress', relayout);
    this.#resize = new ResizeObserver(relayout);
    this.#resize.observe(this.#container);
    this.#mutations = new MutationObserver(() => this.#watchVideos());
    this.#mutations.observe(this.#container, { childList: true, subtree: true });
    this.#watchVideos();
  }

  /** Lays the grid out again on the next frame (once, however often it is asked for). */
  relayout(): void {
    if (this.#frame || !this.#masonry) return;
    this.#frame = requestAnimationFrame(() => {
      this.#frame = 0;
      this.#masonry?.reloadItems();
      this.#masonry?.layout();
    });
  }

  #watchVideos(): void {
    for (const video of this.#container.querySelectorAll<HTMLElement>(VIDEO_SELECTOR)) {
      video.setAttribute('data-observed', '');
      this.#resize?.observe(video);
    }
    this.relayout();
  }

  destroy(): void {
    this.#destroyed = true;
    cancelAnimationFrame(this.#frame);
    this.#stopImages?.();
    this.#resize?.disconnect();
    this.#mutations?.disconnect();
    this.#masonry?.destroy();
  }
}
