import { describe, expect, it } from 'vitest';
import { placeSuggestions } from './suggestionPlacement';

const TALL = { width: 800, height: 600 };
const SHORT = { width: 800, height: 190 };
const LIST = { width: 240, height: 66 };
const LONG_LIST = { width: 240, height: 200 };

describe('placeSuggestions', () => {
  it.each([
    ['under the line when it fits there', { left: 100, top: 200, bottom: 218 }, LIST, TALL, { left: 100, top: 223, maxHeight: 66 }],
    // the composer at the window's bottom edge: the list opens over the line instead of below the edge
    ['over the line when there is no room below', { left: 100, top: 560, bottom: 578 }, LIST, TALL, { left: 100, top: 489, maxHeight: 66 }],
    ['inside the right edge', { left: 700, top: 200, bottom: 218 }, LIST, TALL, { left: 552, top: 223, maxHeight: 66 }],
    ['inside the left edge', { left: -20, top: 200, bottom: 218 }, LIST, TALL, { left: 8, top: 223, maxHeight: 66 }],
    ['below, cut to the room, when neither side holds it and below is roomier', { left: 100, top: 40, bottom: 58 }, LONG_LIST, SHORT, { left: 100, top: 63, maxHeight: 119 }],
    ['above, from the top margin, when neither side holds it and above is roomier', { left: 100, top: 150, bottom: 168 }, LONG_LIST, SHORT, { left: 100, top: 8, maxHeight: 137 }],
  ])('%s', (_, line, list, window, placement) => {
    expect(placeSuggestions(line, list, window)).toEqual(placement);
  });
});
