import { describe, expect, it } from 'vitest';
import { blurFor, EdgeBlur } from './edgeBlur';

describe('the edge blur', () => {
  it.each([
    ['a row clear of both edges', { top: 100, bottom: 140 }, 0],
    ['a row 20 px under the composer', { top: 480, bottom: 520 }, 3],
    ['a row deep under the composer', { top: 600, bottom: 700 }, 6],
    ['a row 10 px under the header', { top: 38, bottom: 80 }, 1.5],
    ['a row under both, the larger counts', { top: 28, bottom: 540 }, 6],
  ])('%s', (_name, row, blur) => {
    expect(blurFor(row, 48, 500)).toBeCloseTo(blur);
  });

  it('styles only the rows on screen, and clears the ones that left it', () => {
    const rect = (top: number, height: number) => ({ top, bottom: top + height }) as DOMRect;
    const area = document.createElement('div');
    const rows = Array.from({ length: 100 }, (_, index) => {
      const row = document.createElement('div');
      row.className = 'message-row';
      area.append(row);
      return row;
    });
    let offset = 0;
    rows.forEach((row, index) => (row.getBoundingClientRect = () => rect(index * 40 - offset, 40)));
    area.getBoundingClientRect = () => rect(0, 600);
    const header = { getBoundingClientRect: () => rect(0, 48) } as HTMLElement;
    const composer = { getBoundingClientRect: () => rect(540, 60) } as HTMLElement;
    const blur = new EdgeBlur();

    blur.pass(area, header, composer);
    const styled = () => rows.flatMap((row, index) => (row.style.filter ? [index] : []));
    expect(styled()).toEqual([0, 1, 13, 14]);
    offset = 2000;
    blur.pass(area, header, composer);
    expect(styled()).toEqual([50, 51, 63, 64]);
  });
});
