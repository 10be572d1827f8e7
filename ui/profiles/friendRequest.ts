// Which notifications are friend requests, and from whom: the service titles them "Friend
// request" and links them to the sender's profile (as it does all news about a friendship).
import { viewForPath } from '../core/paths';
import type { Notification } from '../service/records';

export function friendRequestSender(notification: Pick<Notification, 'title' | 'href'>): bigint | undefined {
  if (notification.title !== 'Friend request' || !notification.href) return undefined;
  const view = viewForPath(notification.href);
  return view.kind === 'profile' ? view.userId : undefined;
}

const FRIENDSHIP_TITLES = new Set(['Friend request', 'New friend', 'Friendship ended']);

/** A notification about the friendship with this user: a request, an acceptance or an ending. */
export function isFriendshipNews(notification: Pick<Notification, 'title' | 'href'>, userId: bigint): boolean {
  if (!FRIENDSHIP_TITLES.has(notification.title) || !notification.href) return false;
  const view = viewForPath(notification.href);
  return view.kind === 'profile' && view.userId === userId;
}
