// Where the floating cards go, in window pixels, from the anchor's box, the card's size and the
// window's size. Pure, so the rules can be checked without a page.
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface ProfilePlacement {
  left: number;
  top: number;
  /** where the pointer arrow sits along the card, in percent of its width (10 to 90) */
  arrowPercent: number;
  /** "up": the card is below the anchor; "down": above it */
  arrow: 'up' | 'down';
}

const PROFILE_GAP = 12;
const PROFILE_MARGIN = 12;
const BADGE_GAP = 10;
const BADGE_MARGIN = 20;

function clamp(value: number, least: number, most: number): number {
  return Math.max(least, Math.min(value, most));
}

/** Centred 12 px below the anchor and 12 px inside the window; above the anchor when it would leave the bottom. */
export function placeProfilePopover(anchor: Box, card: Size, window: Size): ProfilePlacement {
  const anchorCentre = anchor.left + anchor.width / 2;
  const left = clamp(anchorCentre - card.width / 2, PROFILE_MARGIN, window.width - PROFILE_MARGIN - card.width);
  const below = anchor.top + anchor.height + PROFILE_GAP;
  const fitsBelow = below + card.height <= window.height - PROFILE_MARGIN;
  const top = fitsBelow ? below : Math.max(PROFILE_MARGIN, anchor.top - PROFILE_GAP - card.height);
  const arrowPercent = clamp(((anchorCentre - left) / card.width) * 100, 10, 90);
  return { left, top, arrowPercent, arrow: fitsBelow ? 'up' : 'down' };
}

/**
 * "right": 10 px right of the anchor, centred on it, on its left side when it would leave the
 * window, kept 20 px inside vertically. "below": centred 10 px below, kept 20 px inside
 * horizontally, above the anchor when it would leave the bottom.
 */
export function placeBadgePopover(anchor: Box, card: Size, window: Size, placement: 'right' | 'below'): Box {
  if (placement === 'right') {
    const right = anchor.left + anchor.width + BADGE_GAP;
    const left = right + card.width > window.width ? anchor.left - BADGE_GAP - card.width : right;
    const centred = anchor.top + anchor.height / 2 - card.height / 2;
    return { left, top: clamp(centred, BADGE_MARGIN, window.height - BADGE_MARGIN - card.height), ...card };
  }
  const centred = anchor.left + anchor.width / 2 - card.width / 2;
  const below = anchor.top + anchor.height + BADGE_GAP;
  const top = below + card.height > window.height ? anchor.top - BADGE_GAP - card.height : below;
  return { left: clamp(centred, BADGE_MARGIN, window.width - BADGE_MARGIN - card.width), top, ...card };
}
