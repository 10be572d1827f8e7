// Measurements of the custom scroll bar: the thumb is as long as the visible share of the content
// (never under 30 px) and sits where the scrolled share puts it along the free track.

export const MIN_THUMB = 30;

export interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
  trackHeight: number;
}

export interface Thumb {
  height: number;
  top: number;
}

function scrollRange(metrics: ScrollMetrics): number {
  return Math.max(0, metrics.scrollHeight - metrics.clientHeight);
}

export function isScrollable(metrics: ScrollMetrics): boolean {
  return scrollRange(metrics) > 0;
}

export function thumbFor(metrics: ScrollMetrics): Thumb {
  const visible = metrics.scrollHeight > 0 ? Math.min(1, metrics.clientHeight / metrics.scrollHeight) : 1;
  const height = Math.min(metrics.trackHeight, Math.max(MIN_THUMB, metrics.trackHeight * visible));
  const range = scrollRange(metrics);
  const top = range > 0 ? (metrics.scrollTop / range) * (metrics.trackHeight - height) : 0;
  return { height, top };
}

/** The scroll offset that puts the thumb's top at `thumbTop` (clamped to the track). */
export function scrollTopForThumb(metrics: ScrollMetrics, thumbTop: number): number {
  const { height } = thumbFor(metrics);
  const free = metrics.trackHeight - height;
  if (free <= 0) return 0;
  const clamped = Math.min(free, Math.max(0, thumbTop));
  return (clamped / free) * scrollRange(metrics);
}

/** A click on the track centres the thumb on the click point. */
export function scrollTopForTrackClick(metrics: ScrollMetrics, clickY: number): number {
  return scrollTopForThumb(metrics, clickY - thumbFor(metrics).height / 2);
}
