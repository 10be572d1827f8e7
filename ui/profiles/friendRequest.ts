// Which notifications are friend requests, and from whom: the service titles them "Friend
// request" and links them to the sender's profile.
import { viewForPath } from '../core/paths';
import type { Notification } from '../service/records';

export function friendRequestSender(notification: Pick<Notification, 'title' | 'href'>): bigint | undefined {
  if (notification.title !== 'Friend request' || !notification.href) return undefined;
  const view = viewForPath(notification.href);
  return view.kind === 'profile' ? view.userId : undefined;
}
