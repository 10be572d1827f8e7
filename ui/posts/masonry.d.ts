// The two grid-layout packages ship no type declarations; these are the parts the post grid uses.
declare module 'masonry-layout' {
  interface MasonryOptions {
    itemSelector?: string;
    columnWidth?: string | number;
    gutter?: number;
    transitionDuration?: number | string;
    fitWidth?: boolean;
  }
  export default class Masonry {
    constructor(element: Element, options?: MasonryOptions);
    layout(): void;
    reloadItems(): void;
    destroy(): void;
  }
}

declare module 'imagesloaded' {
  interface ImagesLoaded {
    on(event: 'progress' | 'always', handler: () => void): void;
    off(event: 'progress' | 'always', handler: () => void): void;
  }
  export default function imagesLoaded(element: Element): ImagesLoaded;
}
