// The composition root's context: the connection to the service, the host adapter (none in a
// plain browser), the sign-in state, the entity cache, the navigator and the popovers, created once by the root and read by
// every component below it. Tests mount components with the same context (see testContext.ts).
import { getContext, setContext } from 'svelte';
import { ServiceConnection } from '../service/client';
import type { NativeAdapter } from './adapter/nativeAdapter';
import { languageStore } from './i18n/languageStore.svelte';
import type { AuthStore } from './session/authStore.svelte';
import type { Navigator } from './navigation/navigator.svelte';
import type { Popovers } from './popovers.svelte';
import type { StartRequests } from './startRequests';
import type { EntityCache } from './stores/storeContext.svelte';

/** What start-up hands the root: how this page reaches the service and the host. */
export interface Platform {
  connection: ServiceConnection;
  /** the host; undefined in a plain browser, where every host action is skipped */
  adapter: NativeAdapter | undefined;
  /** where the platform's web pages, icons and thumbnails are: the page's own origin in a plain browser */
  webAddress: string;
  /** forgets the session here and with the host */
  clearSession: () => Promise<void>;
  /** the start view's first requests, sent while the page started */
  startRequests?: StartRequests;
}

export interface AppContext extends Platform {
  auth: AuthStore;
  cache: EntityCache;
  /** a view's first requests: answered from start-up when they were sent then */
  startRequests: StartRequests;
  /** where the main window is, and moving it */
  navigator: Navigator;
  /** the floating cards */
  popovers: Popovers;
}

const CONTEXT_KEY = Symbol('app');

/** A plain browser: the local service serves this page, its API is on the same origin. */
export function browserPlatform(origin: string): Platform {
  const connection = new ServiceConnection({ apiBase: origin, language: () => languageStore.code });
  return {
    connection,
    webAddress: origin,
    adapter: undefined,
    clearSession: async () => connection.setSessionOverride(undefined),
  };
}

export function provideApp(app: AppContext): AppContext {
  return setContext(CONTEXT_KEY, app);
}

export function getApp(): AppContext {
  const app = getContext<AppContext | undefined>(CONTEXT_KEY);
  if (!app) throw new Error('App context not found: components run below DesktopRoot or a test context.');
  return app;
}

/** The context map a component mounted on its own needs (tests). */
export function appContextMap(app: AppContext): Map<symbol, unknown> {
  return new Map([[CONTEXT_KEY, app]]);
}
