import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ServiceConnection, type FetchImplementation } from '../../service/client';
import type { NativeAdapter } from '../adapter/nativeAdapter';
import { DesktopSession } from './session';

/** A desktop session attached to its connection, as the desktop start-up builds them. */
function desktop(adapter: NativeAdapter, bridge: FetchImplementation = async () => new Response(null, { status: 204 })) {
  const session = new DesktopSession(adapter);
  const connection = new ServiceConnection({
    apiBase: 'https://service.example',
    fetch: session.capturing(bridge),
    environment: { browser: true, hostname: '', apiHostname: '', cookies: session.cookies },
    sessionStorage: session,
  });
  session.attach(connection);
  return { session, connection, fetch: session.capturing(bridge) };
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

beforeEach(() => {
  vi.restoreAllMocks();
});

describe('loading the stored session', () => {
  it('takes the stored identifier and logs only that one was found', async () => {
    const { session, connection } = desktop(sessionAdapter('s'.repeat(43)).adapter);
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    await session.load();
    expect(connection.getSessionId()).toBe('s'.repeat(43));
    expect(log).toHaveBeenCalledWith('Loaded session from native storage:', 'present');
    expect(JSON.stringify(log.mock.calls)).not.toContain('sss');
  });

  it('starts signed out when the host fails', async () => {
    const { session, connection } = desktop(sessionAdapter(undefined, { getSession: new Error('locked keyring') }).adapter);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await session.load();
    expect(connection.getSessionId()).toBe('');
    expect(error).toHaveBeenCalledWith('Failed to load session:', expect.any(Error));
  });
});

describe('the storage hook and the cookie access', () => {
  it('stores a cookie written by the sign-in in the cell, then the host, then the override', async () => {
    const { adapter, calls } = sessionAdapter();
    const { session, connection } = desktop(adapter);
    connection.setSessionCookie('sessionId', 'abc', 365);
    expect(session.get('sessionId')).toBe('abc');
    await vi.waitFor(() => expect(calls).toContain('set:abc'));
    expect(connection.getSessionId()).toBe('abc');
  });

  it('clears the host session when the service client empties the cookie', async () => {
    const { adapter, calls } = sessionAdapter();
    const { session, connection } = desktop(adapter);
    session.adopt('abc');
    session.cookies.set('sessionId', '', { maxAge: 0 });
    expect(session.get('sessionId')).toBe('');
    await vi.waitFor(() => expect(calls).toEqual(['clearSession']));
    expect(connection.getSessionId()).toBe('');
  });

  it('ignores every other key', () => {
    const { adapter, calls } = sessionAdapter();
    const { session } = desktop(adapter);
    session.set('theme', 'nord');
    expect(session.get('theme')).toBe('');
    expect(session.cookies.get('theme')).toBeUndefined();
    expect(calls).toEqual([]);
  });

  it('clears the cell, the override and the host file on sign-out', async () => {
    const { adapter, calls } = sessionAdapter();
    const { session, connection } = desktop(adapter);
    session.adopt('abc');
    await session.clear();
    expect(connection.getSessionId()).toBe('');
    expect(calls).toEqual(['clearSession']);
  });
});

describe('the capturing network function', () => {
  function respondWith(cookie: string | undefined) {
    const headers = new Headers(cookie ? [['set-cookie', cookie]] : []);
    const response = Object.defineProperty(new Response(null, { status: 204 }), 'headers', { value: headers });
    return { response, bridge: async () => response };
  }

  it.each([
    ['sessionId=new-id; Path=/; Secure', 'new-id'],
    ['theme=dark, sessionId=other; Max-Age=10', 'other'],
  ])('takes the identifier of %s', async (cookie, expected) => {
    const { adapter, calls } = sessionAdapter();
    const { response, bridge } = respondWith(cookie);
    const { connection, fetch } = desktop(adapter, bridge);
    expect(await fetch('https://service.example/x', {})).toBe(response);
    expect(connection.getSessionId()).toBe(expected);
    expect(calls).toContain('set:' + expected);
  });

  it.each([['sessionId=; Path=/; Max-Age=0'], [undefined]])('leaves the session alone for %s', async (cookie) => {
    const { adapter, calls } = sessionAdapter();
    const { session, connection, fetch } = desktop(adapter, respondWith(cookie).bridge);
    session.adopt('kept');
    await fetch('https://service.example/x', {});
    expect(connection.getSessionId()).toBe('kept');
    expect(calls).toEqual([]);
  });
});

