// The unread count on its way to the tray: a burst of messages would otherwise cost a host call
// (and a tray update) each. The first count goes at once; counts that follow within the next
// 100 ms are held and only the latest goes when that window ends. A clear goes at once and drops
// a count still held, so the tray never shows a stale count after the user has looked.

export const TRAY_BADGE_INTERVAL_MS = 100;

export class TrayBadge {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private held: number | undefined;

  constructor(private readonly send: (unread: number) => void) {}

  show(unread: number): void {
    if (this.timer !== undefined) {
      this.held = unread;
      return;
    }
    this.send(unread);
    this.timer = setTimeout(this.windowEnds, TRAY_BADGE_INTERVAL_MS);
  }

  clear(): void {
    this.held = undefined;
    this.send(0);
  }

  /** Drops a held count; the page is going. */
  stop(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.held = undefined;
  }

  private readonly windowEnds = (): void => {
    this.timer = undefined;
    const held = this.held;
    this.held = undefined;
    if (held !== undefined) this.show(held);
  };
}
