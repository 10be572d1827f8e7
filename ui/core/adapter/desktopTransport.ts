// The desktop set-up of the service client: requests through the host bridge, the session in
// the host's session file.
import {
  setApiBase,
  setClientEnvironment,
  setFetchImplementation,
  setSessionStorage,
  type FetchImplementation,
} from '../../service/client';
import { captureSessionFetch, setSessionTransport } from '../session/captureSessionFetch';
import { desktopCookies } from '../session/desktopCookies';
import { loadStoredSession, nativeSessionStorage } from '../session/session';
import { buildSettings, hostnameOf } from './settings';

export async function initDesktopTransport(bridge: FetchImplementation): Promise<void> {
  setSessionTransport(bridge);
  setApiBase(buildSettings.apiBase);
  setFetchImplementation(captureSessionFetch);
  setClientEnvironment({
    browser: true,
    hostname: hostnameOf(buildSettings.webDomain),
    apiHostname: hostnameOf(buildSettings.apiBase),
    cookies: desktopCookies,
    reload: () => window.location.reload(),
  });
  setSessionStorage(nativeSessionStorage);
  await loadStoredSession();
}
