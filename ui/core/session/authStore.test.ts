import { beforeEach, describe, expect, it, vi } from 'vitest';
import { encode } from '../../service/msgpack';
import type { NativeAdapter } from '../adapter/nativeAdapter';

interface Route {
  path: string;
}

async function load() {
  vi.resetModules();
  const client = await import('../../service/client');
  const adapterSlot = await import('../adapter/nativeAdapter');
  const session = await import('./session');
  const { AuthStore } = await import('./authStore.svelte');
  client.setSessionStorage(session.nativeSessionStorage);
  return { client, adapterSlot, session, store: new AuthStore() };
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

let modules: Awaited<ReturnType<typeof load>>;
let clearedByHost: number;

beforeEach(async () => {
  modules = await load();
  clearedByHost = 0;
  modules.adapterSlot.setNativeAdapter({
    clearSession: async () => void clearedByHost++,
  } as unknown as NativeAdapter);
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('authStore.initialize', () => {
  it('makes no call without a session and ends signed out', async () => {
    const service = fakeService({});
    modules.client.setFetchImplementation(service.fetch);
    await modules.store.initialize();
    expect(service.calls).toEqual([]);
    expect(modules.store).toMatchObject({ loading: false, user: undefined, isLoggedIn: false });
  });

  it('loads the signed-in user and logs the session only as present', async () => {
    modules.session.adoptSession('secret-session');
    modules.client.setFetchImplementation(fakeService({ '/get-current-user': msgpack({ user: nova }) }).fetch);
    await modules.store.initialize();
    expect(modules.store.user?.username).toBe('nova');
    expect(modules.store.isLoggedIn).toBe(true);
    expect(console.log).toHaveBeenCalledWith('Auth initialize - sessionId:', 'present');
    expect(JSON.stringify(vi.mocked(console.log).mock.calls, (_, value) => (typeof value === 'bigint' ? String(value) : value))).not.toContain('secret-session');
  });

  it('clears a refused session so the next start does not repeat the failure', async () => {
    modules.session.adoptSession('refused');
    modules.client.setFetchImplementation(fakeService({ '/get-current-user': status(404, 'Not Found') }).fetch);
    await modules.store.initialize();
    expect(modules.store).toMatchObject({ loading: false, user: undefined, error: 'Not Found' });
    expect(modules.client.getSessionId()).toBe('');
    expect(clearedByHost).toBe(1);
    expect(console.error).toHaveBeenCalledWith('Failed to initialize auth:', expect.any(Error));
  });

  it('reports "Authentication failed" for a failure without a message', async () => {
    modules.session.adoptSession('refused');
    modules.client.setFetchImplementation(async () => Promise.reject(new Error('')));
    await modules.store.initialize();
    expect(modules.store.error).toBe('Authentication failed');
  });
});

describe('authStore.logout', () => {
  it('ends only the current session at the service and locally', async () => {
    modules.session.adoptSession('current');
    const bodies: Uint8Array[] = [];
    modules.client.setFetchImplementation(async (_input, init) => {
      bodies.push(init.body as Uint8Array);
      return new Response(null, { status: 204 });
    });
    modules.store.user = nova as never;
    await modules.store.logout();
    expect(bodies).toEqual([new Uint8Array(encode({}))]);
    expect(modules.store).toMatchObject({ user: undefined, loading: false });
    expect(modules.client.getSessionId()).toBe('');
    expect(clearedByHost).toBe(1);
  });

  it('still signs out locally while the service is unreachable', async () => {
    modules.session.adoptSession('current');
    modules.client.setFetchImplementation(fakeService({}).fetch);
    modules.store.user = nova as never;
    await modules.store.logout();
    expect(console.error).toHaveBeenCalledWith('Logout API error:', expect.any(TypeError));
    expect(modules.store.user).toBeUndefined();
    expect(modules.client.getSessionId()).toBe('');
  });
});
