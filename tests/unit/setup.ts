// The component tests' document (jsdom) has no media queries; svelte/motion asks for one
// ("prefers-reduced-motion") when it loads. Nothing here prefers reduced motion.
if (typeof window !== 'undefined' && !window.matchMedia) {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      onchange: null,
      addEventListener: () => {},
      removeEventListener: () => {},
      addListener: () => {},
      removeListener: () => {},
      dispatchEvent: () => false,
    }) as MediaQueryList;
}

// jsdom does no layout. The rich-text editor (ProseMirror) measures ranges and asks which element
// lies under a point while it scrolls the cursor into view and places its lists; here every
// measurement is an empty box at the top left, and lists "scroll" their items into view.
if (typeof window !== 'undefined') {
  const emptyRect = () => new DOMRect(0, 0, 0, 0);
  const noRects = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= emptyRect;
  Range.prototype.getClientRects ??= noRects;
  document.elementFromPoint ??= () => null;
  Element.prototype.scrollIntoView ??= () => {};
}

// jsdom has no resize observer; with no layout, no size ever changes, so it never calls back.
if (typeof window !== 'undefined' && !window.ResizeObserver) {
  window.ResizeObserver = class {
    observe(): void {}
    unobserve(): void {}
    disconnect(): void {}
  };
}
