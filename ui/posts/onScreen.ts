// Tells a post whether it is within 100 px of the viewport. Without an intersection observer
// (tests) everything counts as on screen.
export function onScreen(element: HTMLElement, onchange: (visible: boolean) => void) {
  if (typeof IntersectionObserver === 'undefined') {
    onchange(true);
    return {};
  }
  const observer = new IntersectionObserver((entries) => onchange(entries.some((entry) => entry.isIntersecting)), {
    rootMargin: '100px',
  });
  observer.observe(element);
  return { destroy: () => observer.disconnect() };
}
