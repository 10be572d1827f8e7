// Rows passing under the floating header and composer are blurred, more the deeper they are:
// 6 px at 40 px under an edge.
const DEPTH = 40;
const MAX_BLUR = 6;

/** The blur of a row (window coordinates) between the header's bottom and the composer's top. */
export function blurFor(row: { top: number; bottom: number }, headerBottom: number, composerTop: number): number {
  let blur = 0;
  if (row.bottom > composerTop) blur = Math.min((row.bottom - composerTop) / DEPTH, 1) * MAX_BLUR;
  if (row.top < headerBottom) blur = Math.max(blur, Math.min((headerBottom - row.top) / DEPTH, 1) * MAX_BLUR);
  return blur;
}

/** One pass over the rendered rows. */
export function applyEdgeBlur(rows: Iterable<HTMLElement>, header: HTMLElement, composer: HTMLElement): void {
  const headerBottom = header.getBoundingClientRect().bottom;
  const composerTop = composer.getBoundingClientRect().top;
  for (const row of rows) {
    const blur = blurFor(row.getBoundingClientRect(), headerBottom, composerTop);
    row.style.filter = blur > 0 ? `blur(${blur}px)` : '';
  }
}
