import { describe, expect, it } from 'vitest';
import { placeBadgePopover, placeProfilePopover } from './popoverPlacement';

const WINDOW = { width: 1000, height: 800 };
const CARD = { width: 300, height: 400 };
const anchorAt = (left: number, top: number) => ({ left, top, width: 40, height: 40 });

describe('placeProfilePopover', () => {
  it.each([
    ['in the middle', anchorAt(480, 100), { left: 350, top: 152, arrowPercent: 50, arrow: 'up' }],
    ['near the left edge', anchorAt(0, 100), { left: 12, top: 152, arrowPercent: 10, arrow: 'up' }],
    ['near the right edge', anchorAt(960, 100), { left: 688, top: 152, arrowPercent: 90, arrow: 'up' }],
    ['near the bottom', anchorAt(480, 700), { left: 350, top: 288, arrowPercent: 50, arrow: 'down' }],
    ['near the bottom of a short window', anchorAt(480, 380), { left: 350, top: 12, arrowPercent: 50, arrow: 'down' }],
    ['exactly fitting below', anchorAt(480, 336), { left: 350, top: 388, arrowPercent: 50, arrow: 'up' }],
  ])('%s', (_, anchor, placement) => {
    expect(placeProfilePopover(anchor, CARD, WINDOW)).toEqual(placement);
  });

  it('points at the anchor when the card is pushed aside', () => {
    const { left, arrowPercent } = placeProfilePopover(anchorAt(30, 100), CARD, WINDOW);
    expect(left + (arrowPercent / 100) * CARD.width).toBe(50);
  });
});

describe('placeBadgePopover', () => {
  const badge = { width: 200, height: 100 };
  it.each([
    ['right, with room', 'right', anchorAt(100, 300), { left: 150, top: 270 }],
    ['right, at the right edge', 'right', anchorAt(900, 300), { left: 690, top: 270 }],
    ['right, at the top', 'right', anchorAt(100, 0), { left: 150, top: 20 }],
    ['right, at the bottom', 'right', anchorAt(100, 770), { left: 150, top: 680 }],
    ['below, with room', 'below', anchorAt(400, 300), { left: 320, top: 350 }],
    ['below, at the left edge', 'below', anchorAt(0, 300), { left: 20, top: 350 }],
    ['below, at the right edge', 'below', anchorAt(960, 300), { left: 780, top: 350 }],
    ['below, at the bottom', 'below', anchorAt(400, 720), { left: 320, top: 610 }],
  ] as const)('%s', (_, placement, anchor, spot) => {
    expect(placeBadgePopover(anchor, badge, WINDOW, placement)).toEqual({ ...spot, ...badge });
  });
});
