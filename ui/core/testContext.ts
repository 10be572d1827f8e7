// For tests: the app context with a connection whose network function and session the test
// chooses, and rendering a component below it.
import { render } from '@testing-library/svelte';
import type { Component } from 'svelte';
import { ServiceConnection, type ConnectionOptions } from '../service/client';
import type { NativeAdapter } from './adapter/nativeAdapter';
import { appContextMap, type AppContext } from './appContext';
import { Navigator } from './navigation/navigator.svelte';
import { Popovers } from './popovers.svelte';
import { AuthStore } from './session/authStore.svelte';
import { StartRequests } from './startRequests';
import { createEntityCache } from './stores/storeContext.svelte';

export interface TestAppOptions extends ConnectionOptions {
  /** the session identifier requests carry */
  session?: string;
  adapter?: NativeAdapter;
  /** the path the navigator starts at */
  path?: string;
}

export function testApp(options: TestAppOptions = {}): AppContext {
  const { session, adapter, path = '/hot', ...connectionOptions } = options;
  const connection = new ServiceConnection({ apiBase: 'https://service.test', ...connectionOptions });
  connection.setSessionOverride(session);
  const clearSession = async () => connection.setSessionOverride(undefined);
  return {
    connection,
    webAddress: 'https://web.test',
    adapter,
    clearSession,
    auth: new AuthStore({ connection, clearSession }),
    cache: createEntityCache(),
    startRequests: new StartRequests(connection.client),
    navigator: new Navigator({ start: path, scrollOffset: () => 0 }),
    popovers: new Popovers(),
  };
}

/** Renders `component` below `app` (a fresh test app when none is given). */
export function renderWithApp<Props extends Record<string, any>>(
  component: Component<Props>,
  props: Props,
  app: AppContext = testApp(),
) {
  const options = { props, context: appContextMap(app) } as Parameters<typeof render<Component<Props>>>[1];
  return { ...render(component, options), app };
}
