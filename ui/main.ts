// Start-up of the main page: the host adapter and the service client first, then the interface.
import { mount } from 'svelte';
import { setApiBase } from './service/client';
import { initDesktopTransport } from './core/adapter/desktopTransport';
import { createHostAdapter } from './core/adapter/hostAdapter';
import { hostFetch } from './core/adapter/hostFetch';
import { findHost } from './core/adapter/kovaHost';
import { setNativeAdapter } from './core/adapter/nativeAdapter';
import DesktopRoot from './core/shell/DesktopRoot.svelte';
import './assets/app.css';

/** Prepares the service client and says how the page runs. */
async function setUp(): Promise<string> {
  const host = findHost();
  if (!host) {
    // a plain browser: the local service serves this page, its API is on the same origin
    setApiBase(window.location.origin);
    return 'No desktop host, running in the browser; mounting app';
  }
  setNativeAdapter(createHostAdapter(host));
  await initDesktopTransport(hostFetch);
  return 'Desktop adapter ready; mounting app';
}

function mountRoot(): void {
  mount(DesktopRoot, { target: document.getElementById('app')! });
}

setUp().then(
  (mode) => {
    console.log(mode);
    mountRoot();
    console.log('App mounted successfully');
  },
  (error) => {
    console.error('Failed to set up the desktop adapter:', error);
    mountRoot();
  },
);
