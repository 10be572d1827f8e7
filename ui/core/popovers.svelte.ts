// The program's floating cards: the profile card (a user's, or the signed-in user's from the
// sidebar's button), the notifications popover, a level badge's card and a badge's card. The profile card and
// the notifications popover are never open together; a second open at the same anchor closes.
// One instance lives in the app context; anything may open a card through it.
import type { Badge } from '../service/records';

export interface ProfileCard {
  anchor: HTMLElement;
  /** undefined: the signed-in user */
  userId: bigint | undefined;
}

export interface LevelCard {
  anchor: HTMLElement;
  points: bigint;
}

export interface BadgeCard {
  anchor: HTMLElement;
  badge: Badge;
  placement: 'right' | 'below';
}

export class Popovers {
  profile = $state<ProfileCard | undefined>(undefined);
  level = $state<LevelCard | undefined>(undefined);
  badge = $state<BadgeCard | undefined>(undefined);
  notificationsOpen = $state(false);

  /** Opens the profile card of `userId` (the signed-in user when none) at `anchor`, or closes it there. */
  toggleProfile(anchor: HTMLElement, userId?: bigint): void {
    const same = this.profile?.anchor === anchor;
    this.profile = same ? undefined : { anchor, userId };
    if (this.profile) this.notificationsOpen = false;
  }

  toggleNotifications(): void {
    this.notificationsOpen = !this.notificationsOpen;
    if (this.notificationsOpen) this.profile = undefined;
  }

  /** Opens a level badge's card at `anchor`, or closes it there. */
  toggleLevel(anchor: HTMLElement, points: bigint): void {
    this.level = this.level?.anchor === anchor ? undefined : { anchor, points };
  }

  /** Opens a badge's card at its button, or closes it there. */
  toggleBadge(card: BadgeCard): void {
    this.badge = this.badge?.anchor === card.anchor ? undefined : card;
  }

  closeBadge(): void {
    this.badge = undefined;
  }

  closeProfile(): void {
    this.profile = undefined;
  }

  closeLevel(): void {
    this.level = undefined;
  }

  closeAll(): void {
    this.profile = undefined;
    this.level = undefined;
    this.badge = undefined;
    this.notificationsOpen = false;
  }
}
