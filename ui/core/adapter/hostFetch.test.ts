import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { KovaHost } from './kovaHost';
import { hostFetch, MAX_CARRIED_BODY } from './hostFetch';

interface Call {
  command: string;
  args: Record<string, any>;
}

/** A host whose HTTP plug-in answers with a given head and body messages. */
function fakeHost(options: { status?: number; headers?: [string, string][]; messages?: number[][]; readBody?: () => Promise<void> } = {}) {
  const calls: Call[] = [];
  let channel: { onmessage: (message: Uint8Array) => void } | undefined;
  const host: KovaHost = {
    label: 'main',
    async invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
      calls.push({ command, args });
      switch (command) {
        case 'plugin:http|fetch':
          return 7 as T;
        case 'plugin:http|fetch_send':
          return {
            status: options.status ?? 200,
            statusText: 'OK',
            url: 'https://final.example/',
            headers: options.headers ?? [['content-type', 'text/plain']],
            rid: 9,
          } as T;
        case 'plugin:http|fetch_read_body':
          if (options.readBody) return (await options.readBody()) as T;
          for (const message of options.messages ?? [[1]]) channel!.onmessage(new Uint8Array(message));
          return undefined as T;
        default:
          return undefined as T;
      }
    },
    listen: async () => () => {},
    Channel: class {
      readonly id = 1;
      constructor(public onmessage: (message: Uint8Array) => void) {
        channel = this;
      }
    },
  };
  return { host, calls, commands: () => calls.map((call) => call.command), channel: () => channel };
}

let fake: ReturnType<typeof fakeHost>;

/** The host's body address: what the page posts there, answered 200 unless told otherwise. */
interface Post {
  url: string;
  method: string;
  bytes: number[];
}
let posts: Post[];
function receiveBodies(answer: () => Response = () => new Response('')) {
  posts = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    posts.push({ url, method: init.method!, bytes: [...new Uint8Array(init.body as ArrayBuffer)] });
    return answer();
  });
}

function install(options?: Parameters<typeof fakeHost>[0]) {
  fake = fakeHost(options);
  window.__KOVA__ = fake.host;
}

beforeEach(() => {
  install();
  receiveBodies();
});
afterEach(() => {
  delete window.__KOVA__;
  vi.unstubAllGlobals();
});

function fetchCall() {
  return fake.calls.find((call) => call.command === 'plugin:http|fetch')!;
}

function clientConfig() {
  return fetchCall().args.clientConfig;
}

describe('hostFetch request record', () => {
  it.each([
    ['a text body', 'hé', [104, 195, 169]],
    ['a byte body', new Uint8Array([0, 255, 7]), [0, 255, 7]],
    ['a body of the most carried', new Uint8Array(MAX_CARRIED_BODY).fill(0xfe), new Array(MAX_CARRIED_BODY).fill(0xfe)],
  ])('carries %s in the message as base64', async (_, body, bytes) => {
    await hostFetch('https://service.example/route', { method: 'POST', body });
    const { base64 } = fetchCall().args.body;
    expect([...atob(base64)].map((c) => c.charCodeAt(0))).toEqual(bytes);
    expect(posts).toEqual([]);
    expect(clientConfig()).not.toHaveProperty('data');
  });

  it('posts a larger body to the one-time address the request names before sending it', async () => {
    const body = new Uint8Array(MAX_CARRIED_BODY + 1).fill(7);
    await hostFetch('https://service.example/route', { method: 'POST', body });
    const { id, size } = fetchCall().args.body;
    expect(id).toMatch(/^[0-9a-f]{64}$/);
    expect(size).toBe(body.length);
    expect(posts).toEqual([{ url: `/.request-body/${id}`, method: 'POST', bytes: [...body] }]);
    expect(fake.commands()).toEqual(['plugin:http|fetch', 'plugin:http|fetch_send', 'plugin:http|fetch_read_body']);
  });

  it('gives every posted body its own address', async () => {
    const large = () => new Uint8Array(MAX_CARRIED_BODY + 1);
    await hostFetch('https://service.example/', { method: 'POST', body: large() });
    await hostFetch('https://service.example/', { method: 'POST', body: large() });
    const ids = fake.calls.filter((call) => call.command === 'plugin:http|fetch').map((call) => call.args.body.id);
    expect(new Set(ids).size).toBe(2);
  });

  it('opens no body address for a request without a body', async () => {
    await hostFetch('https://service.example/route');
    expect(fetchCall().args).not.toHaveProperty('body');
    expect(posts).toEqual([]);
  });

  it('fails with the host\'s reason and cancels the request when the body is refused', async () => {
    receiveBodies(() => new Response('no request awaits this body (unknown or already used)', { status: 404 }));
    await expect(hostFetch('https://service.example/', { method: 'POST', body: new Uint8Array(MAX_CARRIED_BODY + 1) })).rejects.toThrow(
      'The desktop host refused the request body: no request awaits this body (unknown or already used)',
    );
    expect(fake.calls.at(-1)).toEqual({ command: 'plugin:http|fetch_cancel', args: { rid: 7 } });
    expect(fake.commands()).not.toContain('plugin:http|fetch_send');
  });

  it('normalises the method and sends the absolute URL', async () => {
    await hostFetch(new URL('https://service.example/a?b=1'), { method: 'post', body: 'x' });
    expect(clientConfig()).toMatchObject({ method: 'POST', url: 'https://service.example/a?b=1' });
  });

  it("keeps the caller's headers over the request's defaults, comparing names case-insensitively", async () => {
    await hostFetch('https://service.example/', {
      method: 'POST',
      body: 'text',
      headers: { 'Content-Type': 'application/x-msgpack', Authorization: 'Bearer x' },
    });
    const headers: [string, string][] = clientConfig().headers;
    expect(headers.filter(([name]) => name.toLowerCase() === 'content-type')).toEqual([['content-type', 'application/x-msgpack']]);
    expect(headers).toContainEqual(['authorization', 'Bearer x']);
  });

  it('adds the headers the request object derives when the caller gave none', async () => {
    await hostFetch('https://service.example/', { method: 'POST', body: 'text' });
    expect(clientConfig().headers).toContainEqual(['content-type', 'text/plain;charset=UTF-8']);
  });

  it('takes the plug-in options out of the caller options and passes them on', async () => {
    const options = { method: 'GET', maxRedirections: 3, connectTimeout: 500, proxy: { all: 'http://p' }, danger: { acceptInvalidCerts: true } };
    await hostFetch('https://service.example/', options);
    expect(options).toEqual({ method: 'GET' });
    expect(clientConfig()).toMatchObject({ maxRedirections: 3, connectTimeout: 500, proxy: { all: 'http://p' }, danger: { acceptInvalidCerts: true } });
  });
});

describe('hostFetch response', () => {
  it('builds the response from the head and the channel chunks', async () => {
    install({
      headers: [['content-type', 'text/plain'], ['set-cookie', 'sessionId=abc; Path=/']],
      messages: [[104, 105, 0], [0], [33, 2], [1]],
    });
    const response = await hostFetch('https://service.example/');
    expect(response.status).toBe(200);
    expect(response.url).toBe('https://final.example/');
    expect(response.headers.get('set-cookie')).toBe('sessionId=abc; Path=/');
    expect(await response.text()).toBe('hi!');
    expect(fake.calls.find((call) => call.command === 'plugin:http|fetch_read_body')!.args.rid).toBe(9);
  });

  it.each([204, 304])('gives status %i an empty body without reading one', async (status) => {
    install({ status });
    const response = await hostFetch('https://service.example/');
    expect(response.status).toBe(status);
    expect(response.body).toBeNull();
    expect(fake.commands()).not.toContain('plugin:http|fetch_read_body');
  });

  it('refuses an interim status with a clear error instead of a broken response', async () => {
    install({ status: 101 });
    await expect(hostFetch('https://service.example/')).rejects.toThrow('Unexpected status 101 from the host');
    expect(fake.commands()).not.toContain('plugin:http|fetch_read_body');
  });

  it('returns error statuses as responses', async () => {
    install({ status: 498, messages: [[1]] });
    expect((await hostFetch('https://service.example/')).status).toBe(498);
  });

  it('fails the body with the error of the read call', async () => {
    install({ readBody: () => Promise.reject(new Error('connection reset')) });
    const response = await hostFetch('https://service.example/');
    await expect(response.text()).rejects.toThrow('connection reset');
  });

  it('passes a failing send on unchanged', async () => {
    const host = fakeHost();
    const invoke = host.host.invoke.bind(host.host);
    window.__KOVA__ = {
      ...host.host,
      invoke: (command, args) => (command === 'plugin:http|fetch_send' ? Promise.reject('network unreachable') : invoke(command, args)),
    } as KovaHost;
    await expect(hostFetch('https://service.example/')).rejects.toBe('network unreachable');
  });
});

describe('hostFetch cancellation', () => {
  it('sends nothing for a signal aborted before the call', async () => {
    await expect(hostFetch('https://service.example/', { signal: AbortSignal.abort() })).rejects.toThrow('Request cancelled');
    expect(fake.calls).toEqual([]);
  });

  it('cancels the host request when the abort comes while it is being created', async () => {
    const controller = new AbortController();
    const invoke = fake.host.invoke.bind(fake.host);
    window.__KOVA__ = {
      ...fake.host,
      invoke: async (command, args) => {
        const answer = await invoke(command, args);
        if (command === 'plugin:http|fetch') controller.abort();
        return answer;
      },
    } as KovaHost;
    await expect(hostFetch('https://service.example/', { signal: controller.signal })).rejects.toThrow('Request cancelled');
    expect(fake.calls.at(-1)).toEqual({ command: 'plugin:http|fetch_cancel', args: { rid: 7 } });
    expect(fake.commands()).not.toContain('plugin:http|fetch_send');
  });

  it.each([
    ['refused', 404],
    ['taken', 200],
  ])('reports an abort during the body post as a cancel, the post %s', async (_, status) => {
    const controller = new AbortController();
    receiveBodies(() => {
      controller.abort();
      return new Response('no request awaits this body (unknown or already used)', { status });
    });
    const body = new Uint8Array(MAX_CARRIED_BODY + 1);
    await expect(hostFetch('https://service.example/', { method: 'POST', body, signal: controller.signal })).rejects.toThrow(
      'Request cancelled',
    );
    expect(fake.commands()).toContain('plugin:http|fetch_cancel');
    expect(fake.commands()).not.toContain('plugin:http|fetch_send');
  });

  it('cancels the host request and fails the body on a later abort', async () => {
    const controller = new AbortController();
    install({ readBody: () => new Promise<void>(() => {}) });
    const response = await hostFetch('https://service.example/', { signal: controller.signal });
    const text = response.text();
    await vi.waitFor(() => expect(fake.channel()).toBeDefined());
    fake.channel()!.onmessage(new Uint8Array([65, 0]));
    controller.abort();
    expect(fake.calls.at(-1)).toEqual({ command: 'plugin:http|fetch_cancel', args: { rid: 7 } });
    fake.channel()!.onmessage(new Uint8Array([66, 0]));
    await expect(text).rejects.toThrow('Request cancelled');
  });
});
