import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TRAY_BADGE_INTERVAL_MS, TrayBadge } from './trayBadge';

// Each step: a count to show, "clear", or a number of milliseconds to let pass (as "+<ms>").
type Step = number | 'clear' | `+${number}`;

describe('the tray badge under a burst of counts', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each<[string, Step[], number[]]>([
    ['a lone count goes at once', [1], [1]],
    ['counts within the window: the first at once, the latest when it ends', [1, 2, 3, `+${TRAY_BADGE_INTERVAL_MS}`], [1, 3]],
    ['the latest goes no sooner than the window ends', [1, 2, `+${TRAY_BADGE_INTERVAL_MS - 1}`], [1]],
    ['a steady burst sends one count per window, the latest at each window end', [1, '+50', 2, '+50', 3, '+50', 4, '+50', 5, '+100'], [1, 2, 4, 5]],
    ['a count after a quiet window goes at once again', [1, '+100', '+100', 2], [1, 2]],
    ['a clear goes at once and drops a held count', [1, 2, 'clear', '+100'], [1, 0]],
    ['a count after a clear within the window waits for its end', [1, 'clear', 1, '+100'], [1, 0, 1]],
  ])('%s', (_, steps, sent) => {
    const send = vi.fn();
    const badge = new TrayBadge(send);
    for (const step of steps) {
      if (step === 'clear') badge.clear();
      else if (typeof step === 'number') badge.show(step);
      else vi.advanceTimersByTime(Number(step.slice(1)));
    }
    expect(send.mock.calls.map(([unread]) => unread)).toEqual(sent);
  });

  it('stop drops a held count and its timer', () => {
    const send = vi.fn();
    const badge = new TrayBadge(send);
    badge.show(1);
    badge.show(2);
    badge.stop();
    vi.advanceTimersByTime(1000);
    expect(send.mock.calls).toEqual([[1]]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
