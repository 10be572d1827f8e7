// Live streams shared by their subscribers: every view that listens to the same stream route with
// the same request shares one socket, opened by the first subscriber and closed with the last one
// (or all at once when the user signs out). Reconnection stays inside the stream; the registry
// tells each subscriber when its socket came back, so it can fetch what it missed meanwhile.
import { log } from './log';
import type { StreamHandle } from './stream';

export interface StreamSubscriber<T> {
  /** every item the service pushes */
  message: (item: T) => void;
  /** the socket is back after a drop: items pushed while it was down were not received */
  reconnected?: () => void;
  /**
   * the service now pushes to this subscriber; only called for a subscriber that joined before the
   * socket was first accepted, whose snapshot (a page it loaded meanwhile) may miss what came between
   */
  ready?: () => void;
}

interface SharedStream {
  handle: StreamHandle<unknown>;
  subscribers: Set<StreamSubscriber<unknown>>;
  /** the service has accepted the socket at least once */
  accepted: boolean;
}

export class StreamRegistry {
  private readonly streams = new Map<string, SharedStream>();

  /** Subscribes to the stream named `key`, opened with `open` unless it is open already; returns the unsubscribe function. */
  subscribe<T>(key: string, open: () => StreamHandle<T>, subscriber: StreamSubscriber<T>): () => void {
    const shared = this.streams.get(key) ?? this.openShared(key, open as () => StreamHandle<unknown>);
    const entry = subscriber as StreamSubscriber<unknown>;
    shared.subscribers.add(entry);
    return () => this.unsubscribe(key, shared, entry);
  }

  /** Closes every socket; existing subscriptions end, their unsubscribe functions do nothing. */
  closeAll(): void {
    for (const shared of this.streams.values()) {
      shared.subscribers.clear();
      shared.handle.close();
    }
    this.streams.clear();
  }

  /** The number of open sockets. */
  get openCount(): number {
    return this.streams.size;
  }

  private openShared(key: string, open: () => StreamHandle<unknown>): SharedStream {
    const shared: SharedStream = { handle: open(), subscribers: new Set(), accepted: false };
    shared.handle.listen((item) => this.deliver(shared, (subscriber) => subscriber.message(item)));
    shared.handle.on('authenticated', () => {
      const first = !shared.accepted;
      shared.accepted = true;
      this.deliver(shared, (subscriber) => (first ? subscriber.ready?.() : subscriber.reconnected?.()));
    });
    this.streams.set(key, shared);
    return shared;
  }

  /** One failing subscriber does not keep the item from the others. */
  private deliver(shared: SharedStream, call: (subscriber: StreamSubscriber<unknown>) => void): void {
    for (const subscriber of [...shared.subscribers]) {
      try {
        call(subscriber);
      } catch (error) {
        log.error('Stream subscriber failed:', error);
      }
    }
  }

  private unsubscribe(key: string, shared: SharedStream, subscriber: StreamSubscriber<unknown>): void {
    if (!shared.subscribers.delete(subscriber) || shared.subscribers.size > 0) return;
    if (this.streams.get(key) !== shared) return;
    this.streams.delete(key);
    shared.handle.close();
  }
}
