// The service client: one operation per route of the route table. Ordinary routes are one HTTPS
// POST with a MessagePack body; stream routes open a WebSocket that re-authenticates on every
// reconnection. Runs in the web view, in a plain browser and in Node alike (no host dependency).
import { log } from './log';
import { decode, encode } from './msgpack';
import { routeTable, type RouteDefinition, type RouteName, type RouteTable } from './routes';
import { isAnyValue, isEmptySchema, singleFieldName, type ObjectSchema, type TypeOf } from './schema';
import { Stream, type StreamHandle } from './stream';
import { StreamRegistry, type StreamSubscriber } from './streamRegistry';

export type { StreamEventKind, StreamHandle } from './stream';
export type { StreamSubscriber } from './streamRegistry';

// ---- settings ----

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

export const DEFAULT_API_BASE: string = import.meta.env?.VITE_API_BASE || 'https://127.0.0.1:8443';

export interface ConnectionOptions {
  /** the service's address; streams use the same address with "wss:" (default: the build setting) */
  apiBase?: string;
  /** the network function (default: the page's fetch) */
  fetch?: FetchImplementation;
  /** cookies, reload and whether this is a page (default: the page's own) */
  environment?: ClientEnvironment;
  /** where "sessionId" is kept (default: the environment's cookies) */
  sessionStorage?: SessionStorage;
  /**
   * the reader's language, sent as Accept-Language on every route call so the service answers its
   * catalogue (achievements, shop items, games) in it (default: none sent)
   */
  language?: () => string;
}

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

/** The environment of the page the client runs in: its cookies and its reload. */
export function pageEnvironment(apiBase: string = DEFAULT_API_BASE): ClientEnvironment {
  return {
    get browser() {
      return hasPage();
    },
    hostname: hasPage() ? window.location.hostname : '',
    apiHostname: hostnameOf(apiBase),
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

/** Stream routes: the routes whose operation returns a StreamHandle. */
export type StreamRouteName = {
  [K in RouteName]: RouteTable[K] extends { stream: object | true } ? K : never;
}[RouteName];

/** A request as a text, so equal requests name the same shared stream. */
function requestKey(request: unknown): string {
  return JSON.stringify(request ?? {}, (_key, value) => (typeof value === 'bigint' ? `${value}n` : value)) ?? '';
}

/**
 * The service as one signed-in page sees it: the typed client (one operation per route, named as
 * the route), the shared live streams and the session identifier the requests carry.
 */
/** A route the service answered with an error status (a request that got no answer fails otherwise). */
export class RouteError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
  }
}

export class ServiceConnection {
  readonly apiBase: string;
  readonly streamBase: string;
  readonly environment: ClientEnvironment;
  readonly client: ServiceClient;
  readonly streams = new StreamRegistry();
  private readonly fetch: FetchImplementation;
  private readonly sessionStorage: SessionStorage;
  private readonly language: (() => string) | undefined;
  private sessionOverride: string | undefined;

  constructor(options: ConnectionOptions = {}) {
    this.apiBase = options.apiBase ?? DEFAULT_API_BASE;
    this.streamBase = toStreamBase(this.apiBase);
    this.environment = options.environment ?? pageEnvironment(this.apiBase);
    this.fetch = options.fetch ?? ((input, init) => globalThis.fetch(input, init));
    this.sessionStorage = options.sessionStorage ?? {
      get: (key) => this.environment.cookies.get(key) ?? '',
      set: (key, value, storeOptions) => this.setSessionCookie(key, value, storeOptions?.expires ?? 0),
    };
    this.language = options.language;
    this.client = this.buildClient();
  }

  /** The session identifier: the override when set and not empty, else the storage's "sessionId", else "". */
  getSessionId(): string {
    if (this.sessionOverride) return this.sessionOverride;
    return this.sessionStorage.get('sessionId') || '';
  }

  setSessionOverride(session: string | null | undefined): void {
    this.sessionOverride = session ?? undefined;
  }

  /** Stores a cookie through the environment for `days` days (0: no expiry date). */
  setSessionCookie(name: string, value: string, days: number): void {
    this.environment.cookies.set(name, value, { path: '/', maxAge: days * 24 * 60 * 60 });
  }

  /**
   * Listens to a stream route through the shared socket of that route and request, opening it for
   * the first subscriber; returns the unsubscribe function, which closes it after the last one.
   */
  subscribe<K extends StreamRouteName>(
    route: K,
    subscriber: StreamSubscriber<RouteResponse<RouteTable[K]>>,
    ...args: RouteArgs<RouteTable[K]>
  ): () => void {
    const open = () => (this.client[route] as (...given: unknown[]) => StreamHandle<RouteResponse<RouteTable[K]>>)(...args);
    return this.streams.subscribe(`${route} ${requestKey(args[0])}`, open, subscriber);
  }

  private buildClient(): ServiceClient {
    const client: Record<string, unknown> = {};
    for (const [name, definition] of Object.entries(routeTable as Record<string, RouteDefinition>)) {
      client[name] = this.operation(definition);
    }
    return Object.freeze(client) as ServiceClient;
  }

  private operation(definition: RouteDefinition): (...args: unknown[]) => unknown {
    return (...args: unknown[]) => {
      const given = args.length === 0 && singleFieldName(definition.request) === undefined ? {} : args[0];
      let value: unknown;
      try {
        value = requestValue(definition, given);
      } catch (error) {
        return Promise.reject(error);
      }
      if (definition.stream && this.environment.browser) {
        const address = this.streamBase + definition.path;
        log.debug('sockUrl', address);
        return new Stream(address, value, () => this.getSessionId());
      }
      return this.callRoute(definition, value);
    };
  }

  private async callRoute(definition: RouteDefinition, value: unknown): Promise<unknown> {
    // a fresh copy: the encoder's output may be a view of its reusable working buffer
    const body = new Uint8Array(encode(value));
    const session = this.getSessionId();
    const headers: Record<string, string> = { 'Content-Type': 'application/x-msgpack' };
    if (session) headers.Authorization = 'Bearer ' + session;
    const language = this.language?.();
    if (language) headers['Accept-Language'] = language;
    const response = await this.fetch(this.apiBase + definition.path, {
      method: definition.method ?? 'POST',
      credentials: 'include',
      body,
      headers,
    });
    if (response.status !== 200) log.warn('Fetch code:', response.status);
    if (response.status < 200 || response.status > 299) {
      if (response.status === 498) {
        log.info('Deleting expired token due to 498');
        this.setSessionCookie('sessionId', '', 0);
        this.environment.reload?.();
      }
      throw new RouteError(response.statusText || 'No status text in error', response.status);
    }
    if (isEmptySchema(definition.response)) return undefined;
    if (definition.response?.type === 'string') return await response.text();
    const bytes = new Uint8Array(await response.arrayBuffer());
    // an answer the interface does not read may be empty (a view counted): nothing to decode
    if (bytes.length === 0 && isAnyValue(definition.response)) return undefined;
    return decode(bytes);
  }
}
