// fetch over the host's HTTP plug-in: every service request of the desktop program travels
// through the host's network stack instead of the web view's.
import { findHost, type KovaHost } from './kovaHost';

/** Options meant for the host's HTTP plug-in; they pass through untouched. */
interface PluginOptions {
  maxRedirections?: number;
  connectTimeout?: number;
  proxy?: Record<string, unknown>;
  danger?: Record<string, unknown>;
}

export type HostFetchOptions = RequestInit & PluginOptions;

/** The response head answered by "plugin:http|fetch_send". */
interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

const PLUGIN_OPTION_NAMES = ['maxRedirections', 'connectTimeout', 'proxy', 'danger'] as const;
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);
const BODY_END_FLAG = 1;
/** Where a request body is posted: the host reads it there as bytes, past any script message. */
const BODY_PATH = '/.request-body/';
/**
 * A body up to this size rides in the message as base64: its own post would cost a round trip
 * (about 3 ms a request on the two-core test machine), more than carrying 16 KiB as text.
 */
export const MAX_CARRIED_BODY = 16 * 1024;

function cancelled(): Error {
  return new Error('Request cancelled');
}

/** Removes the plug-in options from the caller's options object and returns them. */
function takePluginOptions(options: HostFetchOptions): PluginOptions {
  const taken: Record<string, unknown> = {};
  for (const name of PLUGIN_OPTION_NAMES) {
    if (!(name in options)) continue;
    taken[name] = options[name];
    delete options[name];
  }
  return taken as PluginOptions;
}

/** Caller's headers first; the request object's derived headers only where the caller set none. */
function mergedHeaders(given: HeadersInit | undefined, request: Request): [string, string][] {
  const headers = given instanceof Headers ? given : new Headers(given);
  request.headers.forEach((value, name) => {
    if (!headers.has(name)) headers.set(name, value);
  });
  return Array.from(headers, ([name, value]) => [name, String(value)]);
}

export async function hostFetch(input: RequestInfo | URL, options: HostFetchOptions = {}): Promise<Response> {
  const signal = options.signal ?? undefined;
  if (signal?.aborted) throw cancelled();
  const host = findHost();
  if (!host) throw new Error('The desktop host is not available');

  const pluginOptions = takePluginOptions(options);
  const request = new Request(input, options);
  const body = await request.arrayBuffer();
  const clientConfig = {
    method: request.method,
    url: request.url,
    headers: mergedHeaders(options.headers, request),
    ...pluginOptions,
  };
  if (signal?.aborted) throw cancelled();

  // A larger body goes to its own one-time address under the program's scheme, which WebKit hands
  // the host as bytes: a script message would carry it as text (a 10 MiB upload took ~0.9 s so).
  const posted = body.byteLength > MAX_CARRIED_BODY ? { id: randomBodyId(), size: body.byteLength } : undefined;
  const carried = body.byteLength > 0 && !posted ? { base64: toBase64(body) } : undefined;
  const rid = await host.invoke<number>('plugin:http|fetch', { clientConfig, ...((posted || carried) && { body: posted ?? carried }) });
  const cancel = () => {
    host.invoke('plugin:http|fetch_cancel', { rid }).catch((error) => console.debug('Failed to cancel request:', error));
  };
  if (signal?.aborted) {
    cancel();
    throw cancelled();
  }
  signal?.addEventListener('abort', cancel, { once: true });
  if (posted) {
    // an abort during the post has cancelled the request: the post's failure is that cancel's
    await postBody(posted.id, body, cancel).catch((error) => {
      throw signal?.aborted ? cancelled() : error;
    });
    if (signal?.aborted) throw cancelled();
  }

  const head = await host.invoke<ResponseHead>('plugin:http|fetch_send', { rid });
  return buildResponse(head, NULL_BODY_STATUSES.has(head.status) ? null : bodyStream(host, head.rid, signal));
}

function toBase64(body: ArrayBuffer): string {
  return btoa(String.fromCharCode(...new Uint8Array(body)));
}

/** 256 random bits as hex: the address cannot be guessed by anything but this page. */
function randomBodyId(): string {
  return Array.from(crypto.getRandomValues(new Uint8Array(32)), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function postBody(id: string, body: ArrayBuffer, cancel: () => void): Promise<void> {
  const response = await fetch(BODY_PATH + id, { method: 'POST', body }).catch((error) => {
    cancel();
    throw error;
  });
  if (response.ok) return;
  cancel();
  throw new Error(`The desktop host refused the request body: ${await response.text()}`);
}

/** The body as the host sends it over a channel: every message ends with a flag byte. */
function bodyStream(host: KovaHost, rid: number, signal: AbortSignal | undefined): ReadableStream<Uint8Array> {
  return new ReadableStream<Uint8Array>({
    start(controller) {
      let finished = false;
      const finish = (error?: unknown) => {
        if (finished) return;
        finished = true;
        channel.close?.();
        if (error === undefined) controller.close();
        else controller.error(error);
      };
      const channel = new host.Channel((message) => {
        if (finished || message.byteLength === 0) return;
        if (signal?.aborted) return finish(cancelled());
        if (message[message.byteLength - 1] === BODY_END_FLAG) return finish();
        controller.enqueue(message.slice(0, -1));
      });
      host.invoke('plugin:http|fetch_read_body', { rid, streamChannel: channel }).catch((error) => finish(error));
    },
  });
}

function buildResponse(head: ResponseHead, body: ReadableStream<Uint8Array> | null): Response {
  // the Response constructor accepts final statuses only; an interim status here is a host fault
  if (head.status < 200 || head.status > 599) throw new Error(`Unexpected status ${head.status} from the host`);
  const response = new Response(body, { status: head.status, statusText: head.statusText });
  // a constructed response would drop "set-cookie"; a header set of our own keeps every header
  Object.defineProperty(response, 'url', { value: head.url });
  Object.defineProperty(response, 'headers', { value: new Headers(head.headers) });
  return response;
}
