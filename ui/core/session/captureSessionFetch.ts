// The service client's network function on the desktop: requests go through the host bridge, and
// a session that the service sets as a cookie is taken over and stored with the host.
import type { FetchImplementation } from '../../service/client';
import { getNativeAdapter, hasNativeAdapter } from '../adapter/nativeAdapter';
import { adoptSession } from './session';

let transport: FetchImplementation | undefined;

/** The function through which captureSessionFetch sends requests (the host bridge). */
export function setSessionTransport(bridge: FetchImplementation): void {
  transport = bridge;
}

/** The identifier a "set-cookie" header sets, or undefined when it sets none or an empty one. */
function sessionFromSetCookie(header: string | null): string | undefined {
  return header?.match(/sessionId=([^;]+)/)?.[1];
}

export const captureSessionFetch: FetchImplementation = async (input, init) => {
  const response = await (transport ?? globalThis.fetch)(input, init);
  const sessionId = sessionFromSetCookie(response.headers.get('set-cookie'));
  if (sessionId) {
    adoptSession(sessionId);
    if (hasNativeAdapter()) await getNativeAdapter().setSession(sessionId);
  }
  return response;
};
