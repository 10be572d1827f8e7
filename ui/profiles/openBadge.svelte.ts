// The one badge popover: which badge button it is open at, if any.
import type { Badge } from '../service/records';

export interface OpenBadgeState {
  anchor: HTMLElement;
  badge: Badge;
  placement: 'right' | 'below';
}

class OpenBadge {
  current = $state<OpenBadgeState | undefined>(undefined);

  /** A second click on the same badge closes it; a click on another moves it there. */
  toggle(next: OpenBadgeState): void {
    this.current = this.current?.anchor === next.anchor ? undefined : next;
  }

  close(): void {
    this.current = undefined;
  }
}

export const openBadge = new OpenBadge();
