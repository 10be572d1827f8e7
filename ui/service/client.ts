// The service client: one operation per route of the route table. Ordinary routes are one HTTPS
// POST with a MessagePack body; stream routes open a WebSocket that re-authenticates on every
// reconnection. Runs in the web view, in a plain browser and in Node alike (no host dependency).
import { decode, encode } from './msgpack';
import { routeTable, type RouteDefinition, type RouteName, type RouteTable } from './routes';
import { isEmptySchema, singleFieldName, type ObjectSchema, type TypeOf } from './schema';

// ---- module-wide settings ----

export interface CookieOptions {
  /** lifetime in seconds */
  maxAge?: number;
  path?: string;
}

export interface ClientEnvironment {
  /** true when the client runs in a web page; only then are stream routes opened as WebSockets */
  browser: boolean;
  /** the platform's web host name (carried, not read by the transport) */
  hostname: string;
  /** the service's API host name (carried, not read by the transport) */
  apiHostname: string;
  cookies: {
    get(name: string): string | undefined;
    set(name: string, value: string, options: CookieOptions): void;
  };
  reload?: () => void;
}

export interface SessionStorage {
  get(key: string): string;
  set(key: string, value: string, options?: { expires?: number }): void;
}

export type FetchImplementation = (input: string, init: RequestInit) => Promise<Response>;

const DEFAULT_API_BASE: string = import.meta.env?.VITE_API_BASE || 'https://127.0.0.1:8443';

let apiBase = DEFAULT_API_BASE;
let streamBase = toStreamBase(DEFAULT_API_BASE);
let fetchImplementation: FetchImplementation = (input, init) => globalThis.fetch(input, init);
let environment: ClientEnvironment = defaultEnvironment();
let sessionStorage: SessionStorage = defaultSessionStorage();
let sessionOverride: string | undefined;

function toStreamBase(address: string): string {
  if (address.startsWith('https:')) return 'wss:' + address.slice('https:'.length);
  if (address.startsWith('http:')) return 'wss:' + address.slice('http:'.length);
  return address;
}

function hostnameOf(address: string): string {
  try {
    return new URL(address).hostname;
  } catch {
    return '';
  }
}

function hasPage(): boolean {
  return typeof document !== 'undefined' && typeof window !== 'undefined';
}

function defaultEnvironment(): ClientEnvironment {
  return {
    get browser() {
      return hasPage();
    },
    hostname: hasPage() ? window.location.hostname : '',
    apiHostname: hostnameOf(DEFAULT_API_BASE),
    cookies: {
      get(name) {
        if (!hasPage()) return undefined;
        return readCookie(document.cookie, name) || undefined;
      },
      set(name, value, options) {
        if (!hasPage()) return;
        let line = name + '=' + value;
        if (options.maxAge) line += ';expires=' + new Date(Date.now() + options.maxAge * 1000).toUTCString();
        line += ';path=' + (options.path ?? '/');
        document.cookie = line;
      },
    },
    reload: () => {
      if (hasPage()) window.location.reload();
    },
  };
}

function defaultSessionStorage(): SessionStorage {
  return {
    get: (key) => environment.cookies.get(key) ?? '',
    set: (key, value, options) => setSessionCookie(key, value, options?.expires ?? 0),
  };
}

/** Sets the API base address; the stream base becomes the same address with "wss:". */
export function setApiBase(address: string): void {
  apiBase = address;
  streamBase = toStreamBase(address);
}

export function getApiBase(): string {
  return apiBase;
}

export function getStreamBase(): string {
  return streamBase;
}

export function setFetchImplementation(implementation: FetchImplementation): void {
  fetchImplementation = implementation;
}

export function setClientEnvironment(next: ClientEnvironment): void {
  environment = next;
}

export function getClientEnvironment(): ClientEnvironment {
  return environment;
}

export function setSessionStorage(storage: SessionStorage): void {
  sessionStorage = storage;
}

export function setSessionOverride(session: string | null | undefined): void {
  sessionOverride = session ?? undefined;
}

/** The session identifier: the override when set and not empty, else the storage's "sessionId", else "". */
export function getSessionId(): string {
  if (sessionOverride) return sessionOverride;
  return sessionStorage.get('sessionId') || '';
}

/** Stores a cookie through the environment for `days` days (0: no expiry date). */
export function setSessionCookie(name: string, value: string, days: number): void {
  environment.cookies.set(name, value, { path: '/', maxAge: days * 24 * 60 * 60 });
}

/** The value of `name` in a cookie text ("a=1; b=2", or "a=1&b=2"), or "". */
export function readCookie(text: string, name: string): string {
  const pieces = text.includes(';') ? text.split(';') : text.split('&');
  const prefix = name + '=';
  for (const piece of pieces) {
    const trimmed = piece.replace(/^\s+/, '');
    if (trimmed.startsWith(prefix)) return trimmed.slice(prefix.length);
  }
  return '';
}

// ---- logging (never the session identifier itself) ----

const log = {
  debug: (...args: unknown[]) => console.debug(...args),
  info: (...args: unknown[]) => console.info(...args),
  warn: (...args: unknown[]) => console.warn(...args),
  error: (...args: unknown[]) => console.error(...args),
};

// ---- requests ----

function isRecord(value: unknown): value is Record<string, unknown> {
  if (value === null || typeof value !== 'object') return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/** Single-field rule and top-level undefined removal: the value that travels. */
function requestValue(definition: RouteDefinition, value: unknown): unknown {
  const name = singleFieldName(definition.request);
  const sent = name === undefined ? value : { [name]: value };
  if (isRecord(sent)) {
    for (const key of Object.keys(sent)) if (sent[key] === undefined) delete sent[key];
  }
  return sent;
}

async function callRoute(definition: RouteDefinition, value: unknown): Promise<unknown> {
  // a fresh copy: the encoder's output may be a view of its reusable working buffer
  const body = new Uint8Array(encode(value));
  const session = getSessionId();
  const headers: Record<string, string> = { 'Content-Type': 'application/x-msgpack' };
  if (session) headers.Authorization = 'Bearer ' + session;
  const response = await fetchImplementation(apiBase + definition.path, {
    method: definition.method ?? 'POST',
    credentials: 'include',
    body,
    headers,
  });
  if (response.status !== 200) log.warn('Fetch code:', response.status);
  if (response.status < 200 || response.status > 299) {
    if (response.status === 498) {
      log.info('Deleting expired token due to 498');
      setSessionCookie('sessionId', '', 0);
      environment.reload?.();
    }
    throw new Error(response.statusText || 'No status text in error');
  }
  if (isEmptySchema(definition.response)) return undefined;
  if (definition.response?.type === 'string') return await response.text();
  return decode(new Uint8Array(await response.arrayBuffer()));
}

// ---- streams ----

export type StreamEventKind = 'open' | 'close' | 'message';
type SocketEventOf<K extends StreamEventKind> = K extends 'close' ? CloseEvent : K extends 'message' ? MessageEvent : Event;

export interface StreamHandle<T = unknown> {
  /** Adds a handler for the socket's "open", "close" or "message" events (after the transport's own). */
  on<K extends StreamEventKind>(kind: K, handler: (event: SocketEventOf<K>) => void): void;
  /** Adds a data listener: every decoded item pushed by the service, in the order listeners were added. */
  listen(listener: (item: T) => void): void;
  /** Ends the stream for good. */
  close(): void;
}

const RECONNECT_DELAY_MS = 1000;

class Stream<T> implements StreamHandle<T> {
  private socket: WebSocket | undefined;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private ownerClosed = false;
  private frames: Promise<void> = Promise.resolve();
  private readonly handlers: { [K in StreamEventKind]: ((event: any) => void)[] };
  private readonly listeners: ((item: T) => void)[] = [];

  constructor(
    private readonly address: string,
    private readonly request: unknown,
  ) {
    this.handlers = {
      open: [() => this.sendOpeningFrame()],
      close: [(event: CloseEvent) => this.reconnectionRule(event)],
      message: [(event: MessageEvent) => this.decodeFrame(event)],
    };
    this.connect();
  }

  on<K extends StreamEventKind>(kind: K, handler: (event: SocketEventOf<K>) => void): void {
    this.handlers[kind].push(handler);
  }

  listen(listener: (item: T) => void): void {
    this.listeners.push(listener);
  }

  close(): void {
    this.ownerClosed = true;
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
    this.socket?.close(1000, 'Client closed');
  }

  private connect(): void {
    this.timer = undefined;
    log.debug('Initializing socket');
    const previous = this.socket;
    if (previous) {
      previous.onopen = previous.onclose = previous.onmessage = previous.onerror = null;
      previous.close();
    }
    let socket: WebSocket;
    try {
      socket = new WebSocket(this.address);
    } catch (error) {
      // an address the socket refuses outright is retried like a failed connection
      log.error('Failed to create socket:', error);
      this.timer = setTimeout(() => this.connect(), RECONNECT_DELAY_MS);
      return;
    }
    socket.binaryType = 'arraybuffer';
    socket.onopen = (event) => this.dispatch('open', event);
    socket.onclose = (event) => this.dispatch('close', event);
    socket.onmessage = (event) => this.dispatch('message', event);
    socket.onerror = () => {}; // a failed connection is followed by its close event
    this.socket = socket;
    log.debug('Socket initialized');
  }

  private dispatch(kind: StreamEventKind, event: Event): void {
    for (const handler of this.handlers[kind]) {
      try {
        handler(event);
      } catch (error) {
        log.error(`Stream ${kind} handler failed:`, error);
      }
    }
  }

  private sendOpeningFrame(): void {
    const session = getSessionId();
    log.debug('WebSocket session:', session ? 'present' : 'absent');
    const frame = new Uint8Array(encode({ auth: 'Bearer ' + session, request: this.request }));
    this.socket?.send(frame);
    log.debug('Sock open');
  }

  private reconnectionRule(event: CloseEvent): void {
    log.debug('Sock close', event);
    if (event.code === 1000) {
      log.debug('Normal closure');
      return;
    }
    log.debug('Abnormal closure');
    if (!this.ownerClosed) this.timer = setTimeout(() => this.connect(), RECONNECT_DELAY_MS);
  }

  private decodeFrame(event: MessageEvent): void {
    log.debug('Sock message', event);
    const data: unknown = event.data;
    if (typeof Blob !== 'undefined' && data instanceof Blob) {
      log.debug('Blob size:', data.size);
      // blobs are read asynchronously; the chain keeps frames in their arrival order
      this.frames = this.frames.then(async () => this.decodeBytes(new Uint8Array(await data.arrayBuffer())));
      return;
    }
    let bytes: Uint8Array;
    if (data instanceof ArrayBuffer) bytes = new Uint8Array(data);
    else if (ArrayBuffer.isView(data)) bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    else {
      log.error('Unexpected data type:', typeof data);
      return;
    }
    this.frames = this.frames.then(() => this.decodeBytes(bytes));
  }

  private decodeBytes(bytes: Uint8Array): void {
    log.debug('ArrayBuffer size:', bytes.byteLength);
    log.debug('First bytes:', Array.from(bytes.subarray(0, 10)));
    let value: unknown;
    try {
      value = decode(bytes);
    } catch (error) {
      log.error('Failed to decode websocket message:', error);
      log.error('Error details:', (error as Error)?.message, (error as Error)?.stack);
      return;
    }
    log.debug('Decoded JSON:', redacted(value));
    if (value !== null && typeof value === 'object') {
      const record = value as Record<string, unknown>;
      if (record.authenticated === true) {
        log.debug('Authentication successful');
        return;
      }
      if (record.auth) return;
    }
    for (const listener of this.listeners) {
      try {
        listener(value as T);
      } catch (error) {
        log.error('Stream listener failed:', error);
      }
    }
  }
}

/** A frame that carries credentials is logged with them replaced by "present". */
function redacted(value: unknown): unknown {
  if (value === null || typeof value !== 'object' || !('auth' in value)) return value;
  return { ...value, auth: (value as { auth: unknown }).auth ? 'present' : 'absent' };
}

// ---- the typed client ----

type EmptyRecord = Record<string, never>;
type IsUnion<T, U = T> = T extends unknown ? ([U] extends [T] ? false : true) : false;
type SingleName<P> = [keyof P] extends [never] ? never : true extends IsUnion<keyof P> ? never : keyof P & string;

type RequestArgs<S> =
  S extends ObjectSchema<infer P, infer R, infer T>
    ? [SingleName<P>] extends [never]
      ? [request: T]
      : [SingleName<P>] extends [R]
        ? [value: TypeOf<P[SingleName<P>]>]
        : [value?: TypeOf<P[SingleName<P>]>]
    : [request: TypeOf<S>];

export type RouteArgs<D> = D extends { request: infer S } ? RequestArgs<S> : [request?: EmptyRecord];
export type RouteResponse<D> = D extends { response: infer S } ? TypeOf<S> : void;
export type RouteOperation<D> = D extends { stream: object | true }
  ? (...args: RouteArgs<D>) => StreamHandle<RouteResponse<D>>
  : (...args: RouteArgs<D>) => Promise<RouteResponse<D>>;

export type ServiceClient = { readonly [K in RouteName]: RouteOperation<RouteTable[K]> };

function operation(definition: RouteDefinition): (...args: unknown[]) => unknown {
  return (...args: unknown[]) => {
    const given = args.length === 0 && singleFieldName(definition.request) === undefined ? {} : args[0];
    let value: unknown;
    try {
      value = requestValue(definition, given);
    } catch (error) {
      return Promise.reject(error);
    }
    if (definition.stream && environment.browser) {
      const address = streamBase + definition.path;
      log.debug('sockUrl', address);
      return new Stream(address, value);
    }
    return callRoute(definition, value);
  };
}

function buildClient(): ServiceClient {
  const client: Record<string, unknown> = {};
  for (const [name, definition] of Object.entries(routeTable as Record<string, RouteDefinition>)) {
    client[name] = operation(definition);
  }
  return Object.freeze(client) as ServiceClient;
}

/** One asynchronous operation per route, named as the route. */
export const serviceClient: ServiceClient = buildClient();
