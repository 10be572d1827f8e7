// Whom the profile card shows and where: opened by "showProfilePopover" from anywhere, or by the
// sidebar's own button (the signed-in user). A second raise at the same anchor closes it.
import { popovers } from '../core/shell/popovers.svelte';
import { appEvents } from './appEvents';

export interface ProfileTarget {
  anchor: HTMLElement;
  /** undefined: the signed-in user */
  userId: bigint | undefined;
}

export class ProfilePopoverTarget {
  private raised = $state<ProfileTarget | undefined>(undefined);
  private readonly stop: () => void;

  constructor() {
    this.stop = appEvents.on('showProfilePopover', (payload) => {
      const same = payload && this.current?.anchor === payload.anchor;
      this.close();
      if (payload && !same) this.raised = { anchor: payload.anchor, userId: payload.userId };
    });
  }

  /** The sidebar's button wins when it opened last (it clears what was raised). */
  get current(): ProfileTarget | undefined {
    if (this.raised) return this.raised;
    const sidebarAnchor = popovers.profileAnchor;
    return sidebarAnchor ? { anchor: sidebarAnchor, userId: undefined } : undefined;
  }

  /** Forgets what was raised once the sidebar's button opens the card. */
  yieldToSidebar(): void {
    this.raised = undefined;
  }

  close(): void {
    this.raised = undefined;
    if (popovers.profileAnchor) popovers.profileAnchor = undefined;
  }

  destroy(): void {
    this.stop();
  }
}
