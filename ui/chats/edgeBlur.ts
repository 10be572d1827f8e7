// Rows passing under the floating header and composer are blurred, more the deeper they are:
// 6 px at 40 px under an edge. A pass touches only the rows on screen: it finds them by halving
// (the rows are in order), measures them all before changing any style, and clears the rows it
// blurred before that have left the screen.
const DEPTH = 40;
const MAX_BLUR = 6;

/** The blur of a row (window coordinates) between the header's bottom and the composer's top. */
export function blurFor(row: { top: number; bottom: number }, headerBottom: number, composerTop: number): number {
  let blur = 0;
  if (row.bottom > composerTop) blur = Math.min((row.bottom - composerTop) / DEPTH, 1) * MAX_BLUR;
  if (row.top < headerBottom) blur = Math.max(blur, Math.min((headerBottom - row.top) / DEPTH, 1) * MAX_BLUR);
  return blur;
}

/** The index of the first row whose bottom is below `y` (rows.length when none is). */
function firstBelow(rows: HTMLElement[], y: number): number {
  let low = 0;
  let high = rows.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (rows[middle].getBoundingClientRect().bottom > y) high = middle;
    else low = middle + 1;
  }
  return low;
}

export class EdgeBlur {
  private blurred = new Set<HTMLElement>();
  private frame: number | undefined;

  /** Runs a pass on the next frame; several requests within one frame make one pass. */
  request(area: HTMLElement, header: HTMLElement, composer: HTMLElement): void {
    if (this.frame !== undefined) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = undefined;
      this.pass(area, header, composer);
    });
  }

  cancel(): void {
    if (this.frame !== undefined) cancelAnimationFrame(this.frame);
    this.frame = undefined;
  }

  pass(area: HTMLElement, header: HTMLElement, composer: HTMLElement): void {
    const rows = [...area.querySelectorAll<HTMLElement>('.message-row')];
    const view = area.getBoundingClientRect();
    const headerBottom = header.getBoundingClientRect().bottom;
    const composerTop = composer.getBoundingClientRect().top;
    const visible: { row: HTMLElement; blur: number }[] = [];
    for (let index = firstBelow(rows, view.top); index < rows.length; index++) {
      const rect = rows[index].getBoundingClientRect();
      if (rect.top >= view.bottom) break;
      visible.push({ row: rows[index], blur: blurFor(rect, headerBottom, composerTop) });
    }
    const next = new Set<HTMLElement>();
    for (const { row, blur } of visible) {
      if (blur <= 0) continue;
      next.add(row);
      row.style.filter = `blur(${blur}px)`;
    }
    for (const row of this.blurred) if (!next.has(row)) row.style.filter = '';
    this.blurred = next;
  }
}
