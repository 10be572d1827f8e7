// Start-up of the main page: the host adapter and the connection to the service first, then the
// interface.
import { mount } from 'svelte';
import { browserPlatform, type Platform } from './core/appContext';
import { createDesktopPlatform } from './core/adapter/desktopTransport';
import { createHostAdapter } from './core/adapter/hostAdapter';
import { hostFetch } from './core/adapter/hostFetch';
import { buildSettings } from './core/adapter/settings';
import { findHost, markOpaqueWindow } from './core/adapter/kovaHost';
import { popOutChatOf } from './core/paths';
import { prepareLanguage } from './core/i18n/phrasebookStore.svelte';
import DesktopRoot from './app/shell/DesktopRoot.svelte';
import { preloadStartView, sendStartRequests, startPathOf } from './app/shell/startView';
import { StartRequests } from './core/startRequests';
import { followMediaSettings } from './media';
import './assets/app.css';

/** A plain browser's page: the service that serves it also says where its media services are. */
function browserPage(origin: string): Platform {
  void followMediaSettings(origin);
  return browserPlatform(origin);
}

/** Prepares the platform and says how the page runs. */
async function setUp(): Promise<{ platform: Platform; mode: string }> {
  const host = findHost();
  if (!host) {
    return {
      platform: browserPage(window.location.origin),
      mode: 'No desktop host, running in the browser; mounting app',
    };
  }
  const platform = await createDesktopPlatform(createHostAdapter(host), hostFetch);
  return { platform, mode: 'Desktop adapter ready; mounting app' };
}

function mountRoot(platform: Platform): void {
  mount(DesktopRoot, { target: document.getElementById('app')!, props: { platform } });
}

markOpaqueWindow();
const startPath = startPathOf(window.location.pathname);
// the chosen language's book arrives while the platform is prepared; without it the page reads English
const language = prepareLanguage();
Promise.all([setUp(), language]).then(
  ([{ platform, mode }]) => {
    console.log(mode);
    const startRequests = new StartRequests(platform.connection.client);
    mountRoot({ ...platform, startRequests });
    console.log('App mounted successfully');
    // The start view's code and first requests go out now, before the mounted root checks the
    // sign-in (it asks through the same StartRequests): any sooner, running the code and reading
    // the answers would hold the mount up.
    sendStartRequests(startRequests, startPath, platform.connection, popOutChatOf(window.location.pathname) !== undefined);
    preloadStartView(startPath);
  },
  (error) => {
    console.error('Failed to set up the desktop adapter:', error);
    mountRoot(browserPage(buildSettings.apiBase));
  },
);
