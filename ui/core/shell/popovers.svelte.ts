// The two sidebar popovers: at most one is open at a time.
class Popovers {
  /** the element the profile popover is anchored at, while it is open */
  profileAnchor = $state<HTMLElement | undefined>(undefined);
  notificationsOpen = $state(false);

  /** A second click on the same anchor closes the popover; opening it closes the other one. */
  toggleProfile(anchor: HTMLElement): void {
    this.profileAnchor = this.profileAnchor === anchor ? undefined : anchor;
    if (this.profileAnchor) this.notificationsOpen = false;
  }

  toggleNotifications(): void {
    this.notificationsOpen = !this.notificationsOpen;
    if (this.notificationsOpen) this.profileAnchor = undefined;
  }

  closeAll(): void {
    this.profileAnchor = undefined;
    this.notificationsOpen = false;
  }
}

export const popovers = new Popovers();
