// The desktop set-up of the connection to the service: requests through the host bridge, the
// session in the host's session file, loaded before the interface is mounted.
import { ServiceConnection, type FetchImplementation } from '../../service/client';
import type { Platform } from '../appContext';
import { languageStore } from '../i18n/languageStore.svelte';
import { DesktopSession } from '../session/session';
import type { NativeAdapter } from './nativeAdapter';
import { buildSettings, hostnameOf } from './settings';

export async function createDesktopPlatform(adapter: NativeAdapter, bridge: FetchImplementation): Promise<Platform> {
  const session = new DesktopSession(adapter);
  const connection = new ServiceConnection({
    apiBase: buildSettings.apiBase,
    fetch: session.capturing(bridge),
    environment: {
      browser: true,
      hostname: hostnameOf(buildSettings.webAddress),
      apiHostname: hostnameOf(buildSettings.apiBase),
      cookies: session.cookies,
      reload: () => window.location.reload(),
    },
    sessionStorage: session,
    language: () => languageStore.code,
  });
  session.attach(connection);
  await session.load();
  return { connection, webAddress: buildSettings.webAddress, adapter, clearSession: () => session.clear() };
}
