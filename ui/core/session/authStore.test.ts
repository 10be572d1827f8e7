import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ServiceConnection, type FetchImplementation } from '../../service/client';
import { encode } from '../../service/msgpack';
import type { NativeAdapter } from '../adapter/nativeAdapter';
import { AuthStore } from './authStore.svelte';
import { DesktopSession } from './session';

interface Route {
  path: string;
}

let clearedByHost: number;

/** The store over a desktop session holding `sessionId`, with the service answering through `fetch`. */
function storeWith(fetch: FetchImplementation, sessionId?: string) {
  const session = new DesktopSession({ clearSession: async () => void clearedByHost++ } as unknown as NativeAdapter);
  const connection = new ServiceConnection({ apiBase: 'https://service.test', fetch, sessionStorage: session });
  session.attach(connection);
  if (sessionId) session.adopt(sessionId);
  return { store: new AuthStore({ connection, clearSession: () => session.clear() }), connection };
}

/** The service as the fetch implementation: answers by route path, records every call. */
function fakeService(answers: Record<string, () => Response>) {
  const calls: Route[] = [];
  const fetch = async (input: string) => {
    const path = new URL(input).pathname;
    calls.push({ path });
    const answer = answers[path];
    if (!answer) throw new TypeError('Failed to fetch');
    return answer();
  };
  return { fetch, calls };
}

const msgpack = (value: unknown) => () => new Response(new Uint8Array(encode(value)), { status: 200 });
const status = (code: number, text: string) => () => new Response(null, { status: code, statusText: text });

const nova = { id: 5n, username: 'nova', slug: 'nova', bot: false, staff: false, live: false, groupLimit: 3, points: 10n, postCount: 0n };

beforeEach(() => {
  clearedByHost = 0;
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('authStore.initialize', () => {
  it('makes no call without a session and ends signed out', async () => {
    const service = fakeService({});
    const { store } = storeWith(service.fetch);
    await store.initialize();
    expect(service.calls).toEqual([]);
    expect(store).toMatchObject({ loading: false, user: undefined, isLoggedIn: false });
  });

  it('loads the signed-in user and logs the session only as present', async () => {
    const { store } = storeWith(fakeService({ '/get-current-user': msgpack({ user: nova }) }).fetch, 'secret-session');
    await store.initialize();
    expect(store.user?.username).toBe('nova');
    expect(store.isLoggedIn).toBe(true);
    expect(console.log).toHaveBeenCalledWith('Auth initialize - sessionId:', 'present');
    expect(JSON.stringify(vi.mocked(console.log).mock.calls, (_, value) => (typeof value === 'bigint' ? String(value) : value))).not.toContain('secret-session');
  });

  it('clears a refused session so the next start does not repeat the failure', async () => {
    const { store, connection } = storeWith(fakeService({ '/get-current-user': status(404, 'Not Found') }).fetch, 'refused');
    await store.initialize();
    expect(store).toMatchObject({ loading: false, user: undefined, error: 'Not Found' });
    expect(connection.getSessionId()).toBe('');
    expect(clearedByHost).toBe(1);
    expect(console.error).toHaveBeenCalledWith('Failed to initialize auth:', expect.any(Error));
  });

  it('keeps the session when the request got no answer, reporting "Authentication failed" without a message', async () => {
    for (const failure of [new TypeError('Load failed'), new Error('')]) {
      clearedByHost = 0;
      const { store, connection } = storeWith(async () => Promise.reject(failure), 'kept');
      await store.initialize();
      expect(store).toMatchObject({ loading: false, user: undefined, error: failure.message || 'Authentication failed' });
      expect(connection.getSessionId()).toBe('kept');
      expect(clearedByHost).toBe(0);
    }
  });
});

describe('authStore.logout', () => {
  it('ends only the current session at the service and locally', async () => {
    const bodies: Uint8Array[] = [];
    const { store, connection } = storeWith(async (_input, init) => {
      bodies.push(init.body as Uint8Array);
      return new Response(null, { status: 204 });
    }, 'current');
    store.user = nova as never;
    await store.logout();
    expect(bodies).toEqual([new Uint8Array(encode({}))]);
    expect(store).toMatchObject({ user: undefined, loading: false });
    expect(connection.getSessionId()).toBe('');
    expect(clearedByHost).toBe(1);
  });

  it('still signs out locally while the service is unreachable', async () => {
    const { store, connection } = storeWith(fakeService({}).fetch, 'current');
    store.user = nova as never;
    await store.logout();
    expect(console.error).toHaveBeenCalledWith('Logout API error:', expect.any(TypeError));
    expect(store.user).toBeUndefined();
    expect(connection.getSessionId()).toBe('');
  });
});
