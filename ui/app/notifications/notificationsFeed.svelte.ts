// One notification surface's view of the shared notifications cache: the first load, the live
// stream, and the actions that change the cache once the service has confirmed them. Every surface
// writes the same cache keyed by id, so records delivered twice collapse.
import { SvelteSet } from 'svelte/reactivity';
import type { ServiceConnection } from '../../service/client';
import type { Notification, User } from '../../service/records';
import { isChatLink } from '../../core/paths';
import type { EntityCache } from '../../core/stores/storeContext.svelte';

export interface NotificationsFeedDependencies {
  notifications: EntityCache['notifications'];
  connection: Pick<ServiceConnection, 'client' | 'subscribe' | 'getSessionId'>;
}

/** Chat messages have their own attention; their notifications never show here. */
export function isVisible(notification: Notification): boolean {
  return !isChatLink(notification.href);
}

function postedTime(notification: Notification): number {
  const time = notification.posted instanceof Date ? notification.posted.getTime() : NaN;
  return Number.isNaN(time) ? 0 : time;
}

function hasId(record: unknown): record is Notification {
  return typeof record === 'object' && record !== null && typeof (record as Notification).id === 'bigint';
}

export class NotificationsFeed {
  loading = $state(true);
  unclaimedCount = $state(0);
  /** ids whose deletion is running: their rows are dimmed and their buttons disabled */
  readonly deleting = new SvelteSet<bigint>();
  /** the visible notifications, newest first */
  readonly visible: Notification[];
  readonly unreadCount: number;

  private readonly cache: EntityCache['notifications'];
  private readonly connection;
  private unsubscribe: (() => void) | undefined;
  private stopped = false;

  constructor(deps: NotificationsFeedDependencies) {
    this.cache = deps.notifications;
    this.visible = $derived([...this.cache.values()].filter(isVisible).sort((a, b) => postedTime(b) - postedTime(a)));
    this.unreadCount = $derived(this.visible.filter((notification) => !notification.read).length);
    this.connection = deps.connection;
  }

  /** Loads and starts streaming for a signed-in user; without one there is nothing to load. */
  async start(user: User | undefined): Promise<void> {
    if (!user || !this.connection.getSessionId()) {
      this.loading = false;
      return;
    }
    try {
      const answer = await this.connection.client.listNotifications({});
      for (const notification of answer.notifications.filter(hasId)) this.cache.set(notification.id, notification);
      this.unclaimedCount = Number(answer.unclaimedCount) || 0;
    } catch (error) {
      console.error('Failed to load notifications:', error);
    } finally {
      this.loading = false;
    }
    if (this.stopped) return;
    this.unsubscribe = this.connection.subscribe('listenForNotifications', {
      message: (record) => {
        if (hasId(record)) this.cache.set(record.id, record);
      },
    });
  }

  destroy(): void {
    this.stopped = true;
    this.unsubscribe?.();
  }

  async markAllRead(): Promise<void> {
    try {
      await this.connection.client.markNotificationsRead();
    } catch (error) {
      console.error('Failed to mark notifications as read:', error);
      return;
    }
    const now = new Date();
    for (const [id, notification] of this.cache) {
      if (!notification.read) this.cache.set(id, { ...notification, read: now });
    }
  }

  async clearAll(): Promise<void> {
    try {
      await this.connection.client.deleteNotifications();
    } catch (error) {
      console.error('Failed to clear notifications:', error);
      return;
    }
    this.cache.clear();
    this.unclaimedCount = 0;
  }

  /** Deletes one notification; for one with points this is how its points are claimed. */
  async remove(id: bigint): Promise<void> {
    if (this.deleting.has(id)) return;
    this.deleting.add(id);
    try {
      await this.connection.client.deleteNotifications([id]);
      if (this.cache.get(id)?.points) this.unclaimedCount = Math.max(0, this.unclaimedCount - 1);
      this.cache.delete(id);
    } catch (error) {
      console.error('Failed to delete notification:', error);
    } finally {
      this.deleting.delete(id);
    }
  }
}
