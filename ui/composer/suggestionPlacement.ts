// Where the mention list goes, in window pixels: under the trigger's line when it fits there,
// else over it; when neither side holds the whole list, on the roomier side with its height cut to
// that room (the list scrolls). It always keeps a margin from the window's edges.

/** The list is placed this far from the line of the trigger. */
export const LIST_GAP_PX = 5;
/** The least distance between the list and the window's edges. */
export const WINDOW_MARGIN_PX = 8;

/** The trigger's line on screen. */
export interface TriggerLine {
  left: number;
  top: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface SuggestionPlacement {
  left: number;
  top: number;
  /** the height the list may take here */
  maxHeight: number;
}

export function placeSuggestions(line: TriggerLine, list: Size, window: Size): SuggestionPlacement {
  const below = line.bottom + LIST_GAP_PX;
  const roomBelow = window.height - WINDOW_MARGIN_PX - below;
  const roomAbove = line.top - LIST_GAP_PX - WINDOW_MARGIN_PX;
  const left = Math.max(WINDOW_MARGIN_PX, Math.min(line.left, window.width - WINDOW_MARGIN_PX - list.width));
  if (list.height <= roomBelow) return { left, top: below, maxHeight: list.height };
  if (list.height <= roomAbove) return { left, top: line.top - LIST_GAP_PX - list.height, maxHeight: list.height };
  if (roomBelow >= roomAbove) return { left, top: below, maxHeight: Math.max(0, roomBelow) };
  return { left, top: WINDOW_MARGIN_PX, maxHeight: Math.max(0, roomAbove) };
}
