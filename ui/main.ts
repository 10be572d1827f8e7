// Start-up of the main page: the host adapter and the connection to the service first, then the
// interface.
import { mount } from 'svelte';
import { browserPlatform, type Platform } from './core/appContext';
import { createDesktopPlatform } from './core/adapter/desktopTransport';
import { createHostAdapter } from './core/adapter/hostAdapter';
import { hostFetch } from './core/adapter/hostFetch';
import { buildSettings } from './core/adapter/settings';
import { findHost, markOpaqueWindow } from './core/adapter/kovaHost';
import { prepareLanguage } from './core/i18n/phrasebookStore.svelte';
import DesktopRoot from './core/shell/DesktopRoot.svelte';
import { preloadStartView, sendStartRequests, startPathOf } from './core/shell/startView';
import './assets/app.css';

/** Prepares the platform and says how the page runs. */
async function setUp(): Promise<{ platform: Platform; mode: string }> {
  const host = findHost();
  if (!host) {
    return {
      platform: withStartRequests(browserPlatform(window.location.origin)),
      mode: 'No desktop host, running in the browser; mounting app',
    };
  }
  const platform = await createDesktopPlatform(createHostAdapter(host), hostFetch);
  return { platform: withStartRequests(platform), mode: 'Desktop adapter ready; mounting app' };
}

/** The start view's first requests leave once the session is known, before the interface mounts. */
function withStartRequests(platform: Platform): Platform {
  return { ...platform, startRequests: sendStartRequests(startPath, platform.connection) };
}

function mountRoot(platform: Platform): void {
  mount(DesktopRoot, { target: document.getElementById('app')!, props: { platform } });
}

markOpaqueWindow();
// the start view's code loads while the platform is prepared
const startPath = startPathOf(window.location.pathname);
preloadStartView(startPath);
// the chosen language's book arrives while the platform is prepared; without it the page reads English
const language = prepareLanguage();
Promise.all([setUp(), language]).then(
  ([{ platform, mode }]) => {
    console.log(mode);
    mountRoot(platform);
    console.log('App mounted successfully');
  },
  (error) => {
    console.error('Failed to set up the desktop adapter:', error);
    mountRoot(browserPlatform(buildSettings.apiBase));
  },
);
