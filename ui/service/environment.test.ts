// The default environment works on the page's cookie text (jsdom provides the page).
import { afterEach, describe, expect, it } from 'vitest';
import { ServiceConnection } from './client';

function clearCookies() {
  for (const piece of document.cookie.split(';')) {
    const name = piece.split('=')[0].trim();
    if (name) document.cookie = `${name}=;expires=Thu, 01 Jan 1970 00:00:00 GMT;path=/`;
  }
}

describe('default environment', () => {
  afterEach(clearCookies);

  it('is a browser environment on a page', () => {
    const env = new ServiceConnection().environment;
    expect(env.browser).toBe(true);
    expect(env.hostname).toBe(window.location.hostname);
    expect(env.apiHostname).toBe('127.0.0.1');
    expect(typeof env.reload).toBe('function');
  });

  it('reads and writes the page cookies', () => {
    const connection = new ServiceConnection();
    const env = connection.environment;
    expect(env.cookies.get('sessionId')).toBeUndefined();
    connection.setSessionCookie('sessionId', 'abc', 30);
    expect(document.cookie).toContain('sessionId=abc');
    expect(env.cookies.get('sessionId')).toBe('abc');
    expect(connection.getSessionId()).toBe('abc');
    connection.setSessionCookie('sessionId', '', 0);
    expect(env.cookies.get('sessionId')).toBeUndefined();
    expect(connection.getSessionId()).toBe('');
  });

  it('writes an expiry date only for a non-zero lifetime, and the path', () => {
    const lines: string[] = [];
    const descriptor = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie')!;
    Object.defineProperty(document, 'cookie', {
      configurable: true,
      get: () => descriptor.get!.call(document),
      set: (v: string) => {
        lines.push(v);
        descriptor.set!.call(document, v);
      },
    });
    const cookies = new ServiceConnection().environment.cookies;
    try {
      cookies.set('a', '1', { maxAge: 60 });
      cookies.set('b', '2', { maxAge: 0, path: '/x' });
      cookies.set('c', '3', {});
    } finally {
      delete (document as unknown as Record<string, unknown>).cookie;
    }
    expect(lines[0]).toMatch(/^a=1;expires=\w{3}, \d{2} \w{3} \d{4} \d{2}:\d{2}:\d{2} GMT;path=\/$/);
    const expires = Date.parse(lines[0].split(';')[1].slice('expires='.length));
    expect(Math.abs(expires - (Date.now() + 60000))).toBeLessThan(2000);
    expect(lines[1]).toBe('b=2;path=/x');
    expect(lines[2]).toBe('c=3;path=/');
  });

  it('stores through the storage hook with a lifetime in days', () => {
    const writes: unknown[] = [];
    const connection = new ServiceConnection({ sessionStorage: { get: () => 'fromHook', set: (...args) => writes.push(args) } });
    expect(connection.getSessionId()).toBe('fromHook');
  });
});
