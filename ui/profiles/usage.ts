// Usage events of the follow and friendship buttons: sent without waiting, failures only logged.
import type { ServiceClient } from '../service/client';
import type { AnalyticEventType, User } from '../service/records';

export function trackUserAction(
  client: Pick<ServiceClient, 'trackAnalytic'>,
  action: AnalyticEventType,
  component: string,
  target: Pick<User, 'id' | 'username'>,
  extra: Record<string, string> = {},
): void {
  const data = { targetUserId: target.id, targetUsername: target.username, ...extra };
  client.trackAnalytic({ action, component, data }).catch((error) => console.debug('Analytics failed:', error));
}
