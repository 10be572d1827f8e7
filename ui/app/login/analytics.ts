// Usage events of the sign-in forms: sent without waiting, never in the way of the form.
import type { ServiceClient } from '../../service/client';
import type { AnalyticEventType } from '../../service/records';

export type AnalyticData = { step: string; success?: boolean; error?: string };

export function recordAnalytic(
  client: Pick<ServiceClient, 'trackAnalytic'>,
  action: AnalyticEventType,
  component: string,
  data: AnalyticData,
): void {
  client.trackAnalytic({ action, component, data }).catch((error) => console.debug('Analytics failed:', error));
}
