// @vitest-environment node
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { createRequire } from 'node:module';
import type { WebSocket as WsSocket, WebSocketServer as WsServer } from 'ws';
import {
  readCookie,
  ServiceConnection,
  type ClientEnvironment,
  type ConnectionOptions,
  type CookieOptions,
} from './client';
import { decode, encode, MessagePackError } from './msgpack';

// the test setup resolves packages for the browser; the ws server needs its Node entry
const requireNode = createRequire(import.meta.url);
const ws = requireNode(requireNode.resolve('ws/package.json').replace(/package\.json$/, 'index.js')) as typeof import('ws');
const WsClient = ws.WebSocket;
const WebSocketServer = ws.WebSocketServer;

const SESSION = 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcd'.slice(0, 43);
const OTHER_SESSION = 'Zz' + SESSION.slice(2);

// ---- a loopback HTTP + WebSocket service ----

interface Received {
  method: string;
  url: string;
  headers: IncomingMessage['headers'];
  body: Uint8Array;
}

type Handler = (req: Received, res: ServerResponse) => void;

let server: Server;
let wss: WsServer;
let base: string;
let received: Received[] = [];
let handler: Handler = (_req, res) => {
  res.writeHead(200, { 'Content-Type': 'application/x-msgpack' });
  res.end(encode({}));
};

interface Connection {
  socket: WsSocket;
  url: string;
  frames: Uint8Array[];
  firstFrame: Promise<Uint8Array>;
  closed: Promise<{ code: number; reason: string }>;
}
let connections: Connection[] = [];
let onConnection: (c: Connection) => void = () => {};

beforeAll(async () => {
  server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on('data', (c: Buffer) => chunks.push(c));
    req.on('end', () => {
      const r = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body: new Uint8Array(Buffer.concat(chunks)) };
      received.push(r);
      handler(r, res);
    });
  });
  wss = new WebSocketServer({ server });
  wss.on('connection', (socket, req) => {
    const frames: Uint8Array[] = [];
    let resolveFirst!: (b: Uint8Array) => void;
    let resolveClosed!: (v: { code: number; reason: string }) => void;
    const c: Connection = {
      socket,
      url: req.url ?? '',
      frames,
      firstFrame: new Promise((r) => (resolveFirst = r)),
      closed: new Promise((r) => (resolveClosed = r)),
    };
    socket.on('message', (data: Buffer, isBinary: boolean) => {
      expect(isBinary).toBe(true);
      const bytes = new Uint8Array(data);
      frames.push(bytes);
      if (frames.length === 1) resolveFirst(bytes);
    });
    socket.on('close', (code, reason) => resolveClosed({ code, reason: reason.toString() }));
    connections.push(c);
    onConnection(c);
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  for (const client of wss.clients) client.terminate();
  await new Promise((r) => wss.close(r));
  await new Promise((r) => server.close(r));
});

// The client derives "wss:" stream addresses; the loopback service speaks plain ws, so the socket
// class used by the client records the derived address and connects without TLS.
const socketAddresses: string[] = [];
class LoopbackWebSocket extends WsClient {
  constructor(address: string) {
    socketAddresses.push(address);
    super(address.replace(/^wss:/, 'ws:'));
  }
}

// ---- a fake page environment ----

let cookies: Map<string, string>;
let cookieWrites: { name: string; value: string; options: CookieOptions }[];
let reloads: number;
let logs: unknown[][];

function environment(browser = true): ClientEnvironment {
  return {
    browser,
    hostname: 'localhost',
    apiHostname: '127.0.0.1',
    cookies: {
      get: (name) => cookies.get(name),
      set: (name, value, options) => {
        cookieWrites.push({ name, value, options });
        cookies.set(name, value);
      },
    },
    reload: () => {
      reloads++;
    },
  };
}

beforeEach(() => {
  received = [];
  connections = [];
  socketAddresses.length = 0;
  onConnection = () => {};
  handler = (_req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/x-msgpack' });
    res.end(encode({}));
  };
  cookies = new Map();
  cookieWrites = [];
  reloads = 0;
  logs = [];
  for (const level of ['debug', 'info', 'warn', 'error', 'log'] as const) {
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
      logs.push([level, ...args]);
    });
  }
  (globalThis as { WebSocket?: unknown }).WebSocket = LoopbackWebSocket;
  connect();
});

let connection: ServiceConnection;
let serviceClient: ServiceConnection['client'];

/** A connection to the loopback service; `options` replace the defaults of these tests. */
function connect(options: ConnectionOptions = {}): void {
  connection = new ServiceConnection({
    apiBase: base,
    fetch: (input, init) => fetch(input, init),
    environment: environment(),
    sessionStorage: { get: (key) => cookies.get(key) ?? '', set: (key, value) => void cookies.set(key, value) },
    ...options,
  });
  serviceClient = connection.client;
}

const getSessionId = () => connection.getSessionId();
const setSessionOverride = (session: string | null | undefined) => connection.setSessionOverride(session);

afterEach(() => {
  vi.restoreAllMocks();
  // the identifier never reaches a log line
  for (const line of logs) {
    for (const part of line) {
      const text =
        typeof part === 'string'
          ? part
          : part instanceof Error
            ? part.message
            : part !== null && typeof part === 'object' && 'auth' in part
              ? String((part as { auth: unknown }).auth)
              : '';
      expect(text.includes(SESSION) || text.includes(OTHER_SESSION)).toBe(false);
    }
  }
});

const body = (i = 0) => decode(received[i].body);
const hasLine = (start: string) => logs.some((l) => typeof l[1] === 'string' && l[1].startsWith(start));
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
async function until(condition: () => boolean, ms = 3000): Promise<void> {
  const end = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > end) throw new Error('condition not met in time');
    await sleep(10);
  }
}

// ---- hooks and helpers ----

describe('configuration', () => {
  it('has one operation per route', async () => {
    const { routeTable } = await import('./routes');
    expect(Object.keys(serviceClient).sort()).toEqual(Object.keys(routeTable).sort());
    expect(Object.values(serviceClient).every((op) => typeof op === 'function')).toBe(true);
  });

  it('derives the stream base address', () => {
    connect({ apiBase: 'https://api.example.test' });
    expect(connection.apiBase).toBe('https://api.example.test');
    expect(connection.streamBase).toBe('wss://api.example.test');
    connect({ apiBase: 'http://127.0.0.1:8080' });
    expect(connection.streamBase).toBe('wss://127.0.0.1:8080');
    connect({ apiBase: '/relative' });
    expect(connection.streamBase).toBe('/relative');
  });

  it('reads the session: override, else storage, else empty', () => {
    expect(getSessionId()).toBe('');
    cookies.set('sessionId', SESSION);
    expect(getSessionId()).toBe(SESSION);
    setSessionOverride(OTHER_SESSION);
    expect(getSessionId()).toBe(OTHER_SESSION);
    setSessionOverride('');
    expect(getSessionId()).toBe(SESSION);
    setSessionOverride(null);
    expect(getSessionId()).toBe(SESSION);
  });

  it('reads cookies from ";" or "&" separated text', () => {
    expect(readCookie('a=1; sessionId=xyz; b=2', 'sessionId')).toBe('xyz');
    expect(readCookie('a=1&sessionId=xyz', 'sessionId')).toBe('xyz');
    expect(readCookie('a=1', 'sessionId')).toBe('');
    expect(readCookie('xsessionId=1; sessionId=2', 'sessionId')).toBe('2');
    expect(readCookie('a=b=c', 'a')).toBe('b=c');
  });

  it('writes session cookies through the environment', () => {
    connection.setSessionCookie('sessionId', 'v', 7);
    expect(cookieWrites).toEqual([{ name: 'sessionId', value: 'v', options: { path: '/', maxAge: 7 * 86400 } }]);
    connection.setSessionCookie('sessionId', '', 0);
    expect(cookieWrites[1].options).toEqual({ path: '/', maxAge: 0 });
  });
});

// ---- ordinary routes ----

describe('ordinary routes', () => {
  it('posts MessagePack to the kebab-case path with the session header', async () => {
    cookies.set('sessionId', SESSION);
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ chats: [{ chat: { id: 12345678901234567n, type: 'dm', creator: 1n }, members: [], users: [], unreadCount: 2 }] }));
    };
    const result = await serviceClient.listChats({ limit: 10 });
    expect(result.chats[0].chat.id).toBe(12345678901234567n);
    expect(result.chats[0].unreadCount).toBe(2);
    const r = received[0];
    expect(r.method).toBe('POST');
    expect(r.url).toBe('/list-chats');
    expect(r.headers['content-type']).toBe('application/x-msgpack');
    expect(r.headers.authorization).toBe('Bearer ' + SESSION);
    expect(body()).toEqual({ limit: 10 });
  });

  it('sends no Authorization header without a session', async () => {
    await serviceClient.listChats({});
    expect('authorization' in received[0].headers).toBe(false);
    expect(Buffer.from(received[0].body).toString('hex')).toBe('de0000');
  });

  it("sends the reader's language as Accept-Language, read at each call", async () => {
    let language = 'de-DE';
    connect({ language: () => language });
    await serviceClient.listAchievements(1);
    language = 'fr-FR';
    await serviceClient.listAchievements(1);
    expect(received.map((request) => request.headers['accept-language'])).toEqual(['de-DE', 'fr-FR']);
  });

  it('prefers the session override', async () => {
    cookies.set('sessionId', SESSION);
    setSessionOverride(OTHER_SESSION);
    await serviceClient.listChats({});
    expect(received[0].headers.authorization).toBe('Bearer ' + OTHER_SESSION);
  });

  it('wraps bare values and records of single-field routes', async () => {
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ success: true }));
    };
    await serviceClient.markNotificationsRead([1n, 2n]);
    expect(body(0)).toEqual({ notificationIds: [1n, 2n] });
    await (serviceClient.markNotificationsRead as (v: unknown) => Promise<unknown>)({ notificationIds: [3n] });
    expect(body(1)).toEqual({ notificationIds: { notificationIds: [3n] } });
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode([]));
    };
    await serviceClient.suggestUsers('ab');
    expect(body(2)).toEqual({ prefix: 'ab' });
    await serviceClient.listAchievements();
    expect(Buffer.from(received[3].body).toString('hex')).toBe('de0000');
    await serviceClient.listAchievements(3);
    expect(body(4)).toEqual({ game: 3 });
  });

  it('sends bare values of other routes unchanged', async () => {
    handler = (_req, res) => {
      res.writeHead(204);
      res.end();
    };
    await serviceClient.followUser(5n);
    expect(Buffer.from(received[0].body).toString('hex')).toBe('d30000000000000005');
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ id: 1n, X: 1n, O: 2n, board: '---------0', turn: 0, created: new Date(0) }));
    };
    await serviceClient.newAiOrbixMatch('easy');
    expect(body(1)).toBe('easy');
    await serviceClient.getSubscriptionStatus({});
    expect(body(2)).toEqual({});
    await serviceClient.getUser('some_slug');
    expect(body(3)).toBe('some_slug');
  });

  it('calls the documentation-only routes like any other', async () => {
    handler = (_req, res) => {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end('{"sub":"1"}');
    };
    await expect(serviceClient.oauthUserinfo()).resolves.toBeUndefined();
    expect(received[0].url).toBe('/oauth-userinfo');
    expect(Buffer.from(received[0].body).toString('hex')).toBe('de0000');
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ id: 5n }));
    };
    await serviceClient.getUser(5n);
    expect(Buffer.from(received[1].body).toString('hex')).toBe('d30000000000000005');
    await serviceClient.amIFollowing(6n);
    expect(received[2].url).toBe('/am-i-following');
  });

  it('drops top-level undefined properties and keeps null', async () => {
    const request: Record<string, unknown> = { limit: undefined, offset: null };
    await serviceClient.listChats(request as never);
    expect('limit' in request).toBe(false);
    expect(Buffer.from(received[0].body).toString('hex')).toBe('de0001a66f6666736574c0');
    handler = (_req, res) => {
      res.writeHead(200);
      res.end();
    };
    await serviceClient.trackAnalytic({ action: 'login', data: { nested: undefined } });
    expect(Buffer.from(received[1].body).toString('hex')).toBe(
      'de0002' + 'a6616374696f6e' + 'a56c6f67696e' + 'a464617461' + 'de0001' + 'a66e6573746564' + 'd40000',
    );
    const sent = body(1) as { data: Record<string, unknown> };
    expect('nested' in sent.data).toBe(true);
    expect(sent.data.nested).toBeUndefined();
  });

  it('resolves with nothing for a route without a response, body or not', async () => {
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(Buffer.from('not messagepack at all'));
    };
    await expect(serviceClient.followUser(7n)).resolves.toBeUndefined();
    handler = (_req, res) => {
      res.writeHead(204);
      res.end();
    };
    await expect(serviceClient.followUser(7n)).resolves.toBeUndefined();
    expect(hasLine('Fetch code:')).toBe(true);
  });

  it('rejects a 204 to a route with a response with the end-of-data error', async () => {
    handler = (_req, res) => {
      res.writeHead(204);
      res.end();
    };
    const error = await serviceClient.listChats({}).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(MessagePackError);
    expect((error as MessagePackError).kind).toBe('truncated');
  });

  it('rejects bodies that are not exactly one value', async () => {
    for (const [bytes, kind] of [
      ['de0001a161', 'truncated'],
      ['c0c0', 'trailing'],
      ['d40100', 'extension'],
    ] as const) {
      handler = (_req, res) => {
        res.writeHead(200);
        res.end(Buffer.from(bytes, 'hex'));
      };
      const error = await serviceClient.listChats({}).catch((e: unknown) => e);
      expect((error as MessagePackError).kind).toBe(kind);
    }
  });

  it('reads the tus endpoint as text', async () => {
    handler = (_req, res) => {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end('https://upload.example.test/files/');
    };
    await expect(serviceClient.getTusEndpoint({})).resolves.toBe('https://upload.example.test/files/');
  });

  it('rejects 401 with the status text and keeps the session', async () => {
    cookies.set('sessionId', SESSION);
    handler = (_req, res) => {
      res.writeHead(401, 'Unauthorized');
      res.end(encode({ error: 'x' }));
    };
    await expect(serviceClient.getCurrentUser({})).rejects.toThrow(/^Unauthorized$/);
    expect(cookies.get('sessionId')).toBe(SESSION);
    expect(cookieWrites).toEqual([]);
    expect(reloads).toBe(0);
    expect(logs.some((l) => l[1] === 'Fetch code:' && l[2] === 401)).toBe(true);
  });

  it('on 498 clears the session, reloads and rejects', async () => {
    cookies.set('sessionId', SESSION);
    handler = (_req, res) => {
      res.writeHead(498, 'Token Expired');
      res.end();
    };
    await expect(serviceClient.getCurrentUser({})).rejects.toThrow(/^Token Expired$/);
    expect(cookieWrites).toEqual([{ name: 'sessionId', value: '', options: { path: '/', maxAge: 0 } }]);
    expect(getSessionId()).toBe('');
    expect(reloads).toBe(1);
    expect(hasLine('Deleting expired token due to 498')).toBe(true);
  });

  it('answers undefined for a route that answered with an empty body, and fails on a broken one', async () => {
    handler = (_req, res) => {
      res.writeHead(200);
      res.end();
    };
    await expect(serviceClient.trackPostView({ post: 7n })).resolves.toBeUndefined();
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(Buffer.from([0x92, 0x01]));
    };
    await expect(serviceClient.trackPostView({ post: 7n })).rejects.toThrow(/MessagePack/);
  });

  it('rejects with "No status text in error" when the status has no text', async () => {
    handler = (_req, res) => {
      res.writeHead(500, '');
      res.end();
    };
    await expect(serviceClient.getCurrentUser({})).rejects.toThrow(/^No status text in error$/);
  });

  it('passes a network failure through unchanged', async () => {
    const failure = new TypeError('network down');
    connect({ fetch: () => Promise.reject(failure) });
    await expect(serviceClient.listChats({})).rejects.toBe(failure);
  });

  it('fails before sending for integers out of range', async () => {
    const error = await serviceClient.sendChatMessage({ chat: 2n ** 64n, content: 'x' }).catch((e: unknown) => e);
    expect((error as MessagePackError).kind).toBe('range');
    await sleep(20);
    expect(received.length).toBe(0);
  });

  it('uses the declared method, credentials and a fresh body', async () => {
    const calls: RequestInit[] = [];
    connect({
      fetch: (input, init) => {
        calls.push(init);
        return fetch(input, init);
      },
    });
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ id: 1n, type: 'group', creator: 1n, created: new Date(0) }));
    };
    await serviceClient.createGroupChat({ groupId: 1n, name: 'general' });
    expect(calls[0].method).toBe('POST');
    expect(calls[0].credentials).toBe('include');
    expect(calls[0].body).toBeInstanceOf(Uint8Array);
    expect(received[0].url).toBe('/create-group-chat');
  });

  it('calls a stream route as an ordinary route outside a page', async () => {
    connect({ environment: environment(false) });
    handler = (_req, res) => {
      res.writeHead(200);
      res.end(encode({ type: 'new', chatId: 3n }));
    };
    const result = await (serviceClient.listenForChatMessages({}) as unknown as Promise<unknown>);
    expect(result).toEqual({ type: 'new', chatId: 3n });
    expect(received[0].url).toBe('/listen-for-chat-messages');
  });
});

// ---- streams ----

function notification(id: bigint) {
  return { id, user: 1n, title: 'Hello there', body: 'b', icon: 'icon1', posted: new Date(1000) };
}

describe('streams', () => {
  it('opens with {auth, request}, drops acknowledgements, and delivers each item to every listener once', async () => {
    cookies.set('sessionId', SESSION);
    onConnection = (c) => {
      void c.firstFrame.then(() => {
        c.socket.send(encode({ authenticated: true }));
        c.socket.send(encode({ auth: 'Bearer ' + SESSION }));
        c.socket.send('a text frame');
        c.socket.send(Buffer.from('c1', 'hex'));
        c.socket.send(encode(notification(9n)));
        c.socket.send(encode(notification(10n)));
      });
    };
    const handle = serviceClient.listenForNotifications({});
    const first: bigint[] = [];
    const second: bigint[] = [];
    const order: string[] = [];
    handle.listen((n) => {
      first.push(n.id);
      order.push('first');
    });
    handle.listen((n) => {
      second.push(n.id);
      order.push('second');
    });
    const opens: Event[] = [];
    handle.on('open', (e) => opens.push(e));
    await until(() => first.length === 2);
    await sleep(50);
    expect(first).toEqual([9n, 10n]);
    expect(second).toEqual([9n, 10n]);
    expect(order).toEqual(['first', 'second', 'first', 'second']);
    expect(opens.length).toBe(1);
    expect(socketAddresses[0]).toBe(base.replace('http:', 'wss:') + '/listen-for-notifications');
    expect(connections[0].url).toBe('/listen-for-notifications');

    const frame = await connections[0].firstFrame;
    const opening = decode(frame) as Record<string, unknown>;
    expect(Object.keys(opening)).toEqual(['auth', 'request']);
    expect(opening).toEqual({ auth: 'Bearer ' + SESSION, request: {} });
    expect(connections[0].frames.length).toBe(1);

    expect(hasLine('Authentication successful')).toBe(true);
    expect(hasLine('Unexpected data type:')).toBe(true);
    expect(hasLine('Failed to decode websocket message:')).toBe(true);
    expect(logs.some((l) => l[1] === 'WebSocket session:' && l[2] === 'present')).toBe(true);
    expect(hasLine('sockUrl')).toBe(true);

    handle.close();
    const closed = await connections[0].closed;
    expect(closed).toEqual({ code: 1000, reason: 'Client closed' });
  });

  it('sends the bare request of a stream route and an empty bearer without a session', async () => {
    const handle = serviceClient.listenForOrbixPlays(77n);
    await until(() => connections.length === 1);
    const opening = decode(await connections[0].firstFrame);
    expect(opening).toEqual({ auth: 'Bearer ', request: 77n });
    expect(logs.some((l) => l[1] === 'WebSocket session:' && l[2] === 'absent')).toBe(true);
    handle.close();
    await connections[0].closed;
  });

  it('wraps the single field of a stream route', async () => {
    const handle = serviceClient.listenForAchievementGrants(3);
    await until(() => connections.length === 1);
    expect(decode(await connections[0].firstFrame)).toEqual({ auth: 'Bearer ', request: { game: 3 } });
    handle.close();
    await connections[0].closed;
  });

  it('reconnects 1000 ms after an abnormal close with the identifier current then', async () => {
    cookies.set('sessionId', SESSION);
    const handle = serviceClient.listenForChatMessages({});
    const items: unknown[] = [];
    handle.listen((e) => items.push(e));
    await until(() => connections.length === 1);
    await connections[0].firstFrame;
    cookies.set('sessionId', OTHER_SESSION);
    const closedAt = Date.now();
    connections[0].socket.close(4000, 'going away');
    await until(() => connections.length === 2, 4000);
    const delay = Date.now() - closedAt;
    expect(delay).toBeGreaterThanOrEqual(900);
    expect(delay).toBeLessThan(2500);
    const opening = decode(await connections[1].firstFrame);
    expect(opening).toEqual({ auth: 'Bearer ' + OTHER_SESSION, request: {} });
    connections[1].socket.send(encode({ type: 'read', chatId: 5n, userId: 2n, messageId: 4n }));
    await until(() => items.length === 1);
    expect(items[0]).toEqual({ type: 'read', chatId: 5n, userId: 2n, messageId: 4n });
    expect(hasLine('Abnormal closure')).toBe(true);
    handle.close();
    await connections[1].closed;
  });

  it('stays closed when the owner closes it while it waits to reconnect', async () => {
    const handle = serviceClient.listenForChatMessages({});
    await until(() => connections.length === 1);
    await connections[0].firstFrame;
    connections[0].socket.terminate();
    await until(() => hasLine('Abnormal closure'));
    handle.close();
    await sleep(1500);
    expect(connections.length).toBe(1);
  });

  it('ends for good when the service closes normally', async () => {
    const handle = serviceClient.awaitFile(5n);
    const files: unknown[] = [];
    handle.listen((f) => files.push(f));
    onConnection = (c) => {
      void c.firstFrame.then(() => {
        c.socket.send(encode({ id: 5n, hostId: 'h', status: 'ready', creator: 1n, created: new Date(0), type: 'image/png', host: 'images', supertype: 'image' }));
        c.socket.close(1000);
      });
    };
    await until(() => hasLine('Normal closure'));
    await sleep(1300);
    expect(files.length).toBe(1);
    expect(connections.length).toBe(1);
    handle.close();
  });

  it('retries while the service cannot be reached', async () => {
    connect({ apiBase: 'http://127.0.0.1:1' });
    const handle = serviceClient.listenForNotifications({});
    await until(() => socketAddresses.length >= 2, 3000);
    handle.close();
    const count = socketAddresses.length;
    await sleep(1300);
    expect(socketAddresses.length).toBe(count);
  });

  it('runs socket event handlers after the transport and survives a failing one', async () => {
    const handle = serviceClient.listenForNotifications({});
    const seen: string[] = [];
    handle.on('message', () => {
      throw new Error('handler failure');
    });
    handle.on('message', (e) => seen.push(typeof e.data));
    handle.on('close', (e) => seen.push('close ' + e.code));
    const items: unknown[] = [];
    handle.listen((n) => items.push(n));
    await until(() => connections.length === 1);
    await connections[0].firstFrame;
    connections[0].socket.send(encode(notification(1n)));
    await until(() => items.length === 1);
    expect(seen).toEqual(['object']);
    handle.close();
    await until(() => seen.length === 2);
    expect(seen[1]).toBe('close 1000');
  });
});

describe('shared streams', () => {
  /** Sends `item` to every connection on `path` once its opening frame arrived. */
  async function push(path: string, item: unknown): Promise<void> {
    for (const c of connections.filter((connection) => connection.url === path)) {
      await c.firstFrame;
      if (c.socket.readyState === c.socket.OPEN) c.socket.send(encode(item));
    }
  }

  it('gives subscribers of one route and request one socket, and closes it with the last', async () => {
    const first: bigint[] = [];
    const second: bigint[] = [];
    const endFirst = connection.subscribe('listenForNotifications', { message: (n) => first.push(n.id) }, {});
    const endSecond = connection.subscribe('listenForNotifications', { message: (n) => second.push(n.id) });
    const endOther = connection.subscribe('listenForOrbixPlays', { message: () => {} }, 5n);
    await until(() => connections.length === 2);
    await sleep(50);
    expect(connections.map((c) => c.url).sort()).toEqual(['/listen-for-notifications', '/listen-for-orbix-plays']);
    expect(connection.streams.openCount).toBe(2);

    await push('/listen-for-notifications', notification(4n));
    await until(() => second.length === 1);
    expect(first).toEqual([4n]);

    endFirst();
    endFirst();
    await push('/listen-for-notifications', notification(5n));
    await until(() => second.length === 2);
    expect(first).toEqual([4n]);
    expect(connection.streams.openCount).toBe(2);

    endSecond();
    expect(await connections[0].closed).toEqual({ code: 1000, reason: 'Client closed' });
    endOther();
    await connections[1].closed;
    expect(connection.streams.openCount).toBe(0);
  });

  it('closes every socket on sign-out; later subscribers open a fresh one', async () => {
    const seen: bigint[] = [];
    const end = connection.subscribe('listenForNotifications', { message: (n) => seen.push(n.id) });
    connection.subscribe('listenForChatMessages', { message: () => {} });
    await until(() => connections.length === 2);
    connection.streams.closeAll();
    await Promise.all(connections.map((c) => c.closed));
    expect(connection.streams.openCount).toBe(0);
    end();

    connection.subscribe('listenForNotifications', { message: (n) => seen.push(n.id) });
    await until(() => connections.length === 3);
    await push('/listen-for-notifications', notification(8n));
    await until(() => seen.length === 1);
    expect(seen).toEqual([8n]);
    connection.streams.closeAll();
  });

  it('tells each subscriber once when its socket comes back after a drop, and never on the first open', async () => {
    onConnection = (c) => void c.firstFrame.then(() => c.socket.send(encode({ authenticated: true })));
    const reconnected: string[] = [];
    const ready: string[] = [];
    connection.subscribe('listenForChatMessages', {
      message: () => {},
      reconnected: () => reconnected.push('a'),
      ready: () => ready.push('a'),
    });
    connection.subscribe('listenForChatMessages', {
      message: () => {},
      reconnected: () => {
        reconnected.push('b');
        throw new Error('subscriber failure');
      },
    });
    connection.subscribe('listenForChatMessages', { message: () => {}, reconnected: () => reconnected.push('c') });
    await until(() => ready.length === 1);
    expect(reconnected).toEqual([]);

    connections[0].socket.terminate();
    await until(() => connections.length === 2, 3000);
    await connections[1].firstFrame;
    await until(() => reconnected.length === 3);
    await sleep(50);
    expect(reconnected).toEqual(['a', 'b', 'c']);
    expect(ready).toEqual(['a']);
    expect(hasLine('Stream subscriber failed:')).toBe(true);
    connection.streams.closeAll();
  });
});
