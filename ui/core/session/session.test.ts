import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NativeAdapter } from '../adapter/nativeAdapter';

// Every test gets fresh modules: the session cell, the override and the adapter slot are module-wide.
async function load() {
  vi.resetModules();
  const client = await import('../../service/client');
  const adapterSlot = await import('../adapter/nativeAdapter');
  const session = await import('./session');
  const capture = await import('./captureSessionFetch');
  const cookies = await import('./desktopCookies');
  client.setSessionStorage(session.nativeSessionStorage);
  return { client, adapterSlot, session, capture, cookies };
}

/** An adapter whose session commands record their calls; only the session operations are used here. */
function sessionAdapter(stored?: string, failing: Partial<Record<'getSession' | 'setSession' | 'clearSession', Error>> = {}) {
  const calls: string[] = [];
  const answer = <T>(name: keyof typeof failing, value: T) => {
    calls.push(name);
    return failing[name] ? Promise.reject(failing[name]) : Promise.resolve(value);
  };
  const adapter = {
    getSession: () => answer('getSession', stored),
    setSession: (id: string) => answer('setSession', undefined).then(() => void calls.push('set:' + id)),
    clearSession: () => answer('clearSession', undefined),
  } as unknown as NativeAdapter;
  return { adapter, calls };
}

let modules: Awaited<ReturnType<typeof load>>;
beforeEach(async () => {
  modules = await load();
});

describe('loading the stored session', () => {
  it('takes the stored identifier and logs only that one was found', async () => {
    const { adapter } = sessionAdapter('s'.repeat(43));
    modules.adapterSlot.setNativeAdapter(adapter);
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    await modules.session.loadStoredSession();
    expect(modules.client.getSessionId()).toBe('s'.repeat(43));
    expect(log).toHaveBeenCalledWith('Loaded session from native storage:', 'present');
    expect(JSON.stringify(log.mock.calls)).not.toContain('sss');
  });

  it('starts signed out when the host fails', async () => {
    modules.adapterSlot.setNativeAdapter(sessionAdapter(undefined, { getSession: new Error('locked keyring') }).adapter);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await modules.session.loadStoredSession();
    expect(modules.client.getSessionId()).toBe('');
    expect(error).toHaveBeenCalledWith('Failed to load session:', expect.any(Error));
  });

  it('does nothing without a host', async () => {
    await modules.session.loadStoredSession();
    expect(modules.client.getSessionId()).toBe('');
  });
});

describe('the storage hook and the cookie access', () => {
  it('stores a cookie written by the sign-in in the cell, then the host, then the override', async () => {
    const { adapter, calls } = sessionAdapter();
    modules.adapterSlot.setNativeAdapter(adapter);
    modules.client.setClientEnvironment({ browser: true, hostname: '', apiHostname: '', cookies: modules.cookies.desktopCookies });
    modules.client.setSessionCookie('sessionId', 'abc', 365);
    expect(modules.session.nativeSessionStorage.get('sessionId')).toBe('abc');
    await vi.waitFor(() => expect(calls).toContain('set:abc'));
    expect(modules.client.getSessionId()).toBe('abc');
  });

  it('clears the host session when the service client empties the cookie', async () => {
    const { adapter, calls } = sessionAdapter();
    modules.adapterSlot.setNativeAdapter(adapter);
    modules.session.adoptSession('abc');
    modules.cookies.desktopCookies.set('sessionId', '', { maxAge: 0 });
    expect(modules.session.nativeSessionStorage.get('sessionId')).toBe('');
    await vi.waitFor(() => expect(calls).toEqual(['clearSession']));
    expect(modules.client.getSessionId()).toBe('');
  });

  it('ignores every other key', () => {
    modules.session.nativeSessionStorage.set('theme', 'nord');
    expect(modules.session.nativeSessionStorage.get('theme')).toBe('');
    expect(modules.cookies.desktopCookies.get('theme')).toBeUndefined();
  });

  it('turns a lifetime in seconds into days', () => {
    const set = vi.spyOn(modules.session.nativeSessionStorage, 'set');
    modules.cookies.desktopCookies.set('sessionId', 'abc', { maxAge: 365 * 86400 });
    modules.cookies.desktopCookies.set('sessionId', 'abc', {});
    expect(set.mock.calls).toEqual([
      ['sessionId', 'abc', { expires: 365 }],
      ['sessionId', 'abc', undefined],
    ]);
  });
});

describe('captureSessionFetch', () => {
  function respondWith(cookie: string | undefined) {
    const headers = new Headers(cookie ? [['set-cookie', cookie]] : []);
    const response = Object.defineProperty(new Response(null, { status: 204 }), 'headers', { value: headers });
    modules.capture.setSessionTransport(async () => response);
    return response;
  }

  it.each([
    ['sessionId=new-id; Path=/; Secure', 'new-id'],
    ['theme=dark, sessionId=other; Max-Age=10', 'other'],
  ])('takes the identifier of %s', async (cookie, expected) => {
    const { adapter, calls } = sessionAdapter();
    modules.adapterSlot.setNativeAdapter(adapter);
    const response = respondWith(cookie);
    expect(await modules.capture.captureSessionFetch('https://service.example/x', {})).toBe(response);
    expect(modules.client.getSessionId()).toBe(expected);
    expect(calls).toContain('set:' + expected);
  });

  it.each([['sessionId=; Path=/; Max-Age=0'], [undefined]])('leaves the session alone for %s', async (cookie) => {
    const { adapter, calls } = sessionAdapter();
    modules.adapterSlot.setNativeAdapter(adapter);
    modules.session.adoptSession('kept');
    respondWith(cookie);
    await modules.capture.captureSessionFetch('https://service.example/x', {});
    expect(modules.client.getSessionId()).toBe('kept');
    expect(calls).toEqual([]);
  });
});

