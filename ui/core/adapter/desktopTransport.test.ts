import { afterEach, describe, expect, it, vi } from 'vitest';
import { decode, encode } from '../../service/msgpack';
import { createDesktopPlatform } from './desktopTransport';
import { createHostAdapter } from './hostAdapter';
import { hostFetch } from './hostFetch';
import type { KovaHost } from './kovaHost';

/**
 * The whole desktop chain: the service client over captureSessionFetch over hostFetch over a fake
 * host whose HTTP plug-in answers like the service.
 */
function serviceHost(sessionFile: { value: string | null }) {
  const requests: { url: string; headers: [string, string][]; body: unknown }[] = [];
  let pending: { url: string } | undefined;
  let channel: ((message: Uint8Array) => void) | undefined;
  const answerFor = (url: string) =>
    url.endsWith('/attempt-otp')
      ? { body: encode({ sessionId: 'issued-session' }), headers: [['set-cookie', 'sessionId=issued-session; Path=/; Secure']] }
      : { body: encode({ user: { id: 5n, username: 'nova' } }), headers: [] };
  const host: KovaHost = {
    label: 'main',
    invoke: async <T>(command: string, args: Record<string, any> = {}): Promise<T> => {
      switch (command) {
        case 'get_session':
          return sessionFile.value as T;
        case 'set_session':
          sessionFile.value = args.sessionId;
          return null as T;
        case 'plugin:http|fetch': {
          const { url, headers } = args.clientConfig;
          // a service call's body is small: it rides in the message as base64
          const bytes = Uint8Array.from(atob(args.body.base64), (c) => c.charCodeAt(0));
          requests.push({ url, headers, body: decode(bytes) });
          pending = { url };
          return 1 as T;
        }
        case 'plugin:http|fetch_send': {
          const answer = answerFor(pending!.url);
          return { status: 200, statusText: 'OK', url: pending!.url, headers: answer.headers, rid: 2 } as T;
        }
        case 'plugin:http|fetch_read_body': {
          const answer = answerFor(pending!.url);
          channel = args.streamChannel.onmessage;
          channel!(new Uint8Array([...answer.body, 0]));
          channel!(new Uint8Array([1]));
          return null as T;
        }
        default:
          throw new Error('unexpected ' + command);
      }
    },
    listen: async () => () => {},
    Channel: class {
      constructor(public onmessage: (message: Uint8Array) => void) {}
    } as never,
  };
  return { host, requests };
}

afterEach(() => {
  delete window.__KOVA__;
  vi.unstubAllGlobals();
});

describe('createDesktopPlatform', () => {
  it('sends service calls through the host with the stored session, and stores a new session with the host', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const sessionFile = { value: 'stored-session' as string | null };
    const { host, requests } = serviceHost(sessionFile);
    window.__KOVA__ = host;
    const adapter = createHostAdapter(host);
    const { connection, adapter: kept } = await createDesktopPlatform(adapter, hostFetch);
    const client = connection.client;

    expect(kept).toBe(adapter);
    expect(connection.apiBase).toBe('https://127.0.0.1:8443');
    expect(connection.environment).toMatchObject({ browser: true, apiHostname: '127.0.0.1' });
    expect((await client.getCurrentUser()).user?.username).toBe('nova');
    expect(requests[0].url).toBe('https://127.0.0.1:8443/get-current-user');
    expect(requests[0].headers).toContainEqual(['authorization', 'Bearer stored-session']);

    await client.attemptOtp({ code: '1234567', email: 'nova@demo.test', token: 't' });
    expect(sessionFile.value).toBe('issued-session');
    await client.getCurrentUser();
    expect(requests.at(-1)!.headers).toContainEqual(['authorization', 'Bearer issued-session']);
  });
});
