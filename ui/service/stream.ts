// One stream route's WebSocket: it authenticates with an opening frame, decodes every frame in
// arrival order and reconnects one second after an abnormal closure until its owner closes it.
import { log } from './log';
import { decode, encode } from './msgpack';

/** "authenticated": the service accepted the opening frame; from then on it pushes what happens */
export type StreamEventKind = 'open' | 'close' | 'message' | 'authenticated';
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

export class Stream<T> implements StreamHandle<T> {
  private socket: WebSocket | undefined;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private ownerClosed = false;
  private frames: Promise<void> = Promise.resolve();
  private readonly handlers: { [K in StreamEventKind]: ((event: any) => void)[] };
  private readonly listeners: ((item: T) => void)[] = [];

  constructor(
    private readonly address: string,
    private readonly request: unknown,
    private readonly sessionId: () => string,
  ) {
    this.handlers = {
      open: [() => this.sendOpeningFrame()],
      close: [(event: CloseEvent) => this.reconnectionRule(event)],
      message: [(event: MessageEvent) => this.decodeFrame(event)],
      authenticated: [],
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
    const session = this.sessionId();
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
        this.dispatch('authenticated', new Event('authenticated'));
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
