// The messages of one open chat: history paged back 50 at a time, live events applied as they
// arrive, and sends leaving one at a time in the order they were made, shown at once as local
// entries. Every message appears once, keyed by the service's id; local entries carry a negative
// id of their own that never reaches the service.
import type { StartRequests } from '../core/startRequests';
import type { ServiceConnection } from '../service/client';
import type { ChatEvent, Message } from '../service/records';
import { chatPageRequest } from './chatPage';

export { PAGE_SIZE } from './chatPage';

/** A message as the view lists it; the underscore fields belong to local (not yet sent) entries. */
export interface TimelineEntry extends Message {
  _pending?: boolean;
  _failed?: boolean;
  /** "pending_<n>": the key of a local entry */
  _tempId?: string;
  /** why the send failed, as the service or the network said */
  _error?: string;
}

interface QueuedSend {
  tempId: string;
  content: string;
  attachments: bigint[] | undefined;
  replyTo: bigint | undefined;
}

export interface TimelineDependencies {
  chatId: bigint;
  connection: Pick<ServiceConnection, 'client' | 'subscribe'>;
  /** the newest page may have been asked for while the program started */
  startRequests?: Pick<StartRequests, 'call'>;
  /** the signed-in user's id (0n when unknown) */
  me: () => bigint;
  /** the list grew at its end: the view scrolls to the bottom */
  onappend?: () => void;
}

export function keyOf(entry: TimelineEntry): string {
  return entry._tempId ?? String(entry.id);
}

export function isLocal(entry: TimelineEntry): boolean {
  return entry._tempId !== undefined;
}

/** A record the stream or a page may hand over: anything without the fields a row needs is dropped. */
function isMessage(value: unknown): value is Message {
  if (typeof value !== 'object' || value === null) return false;
  const message = value as Partial<Message>;
  return (
    typeof message.id === 'bigint' &&
    typeof message.chat === 'bigint' &&
    typeof message.author === 'bigint' &&
    typeof message.content === 'string' &&
    message.deleted === undefined
  );
}

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'Failed to send';
}

export class ChatTimeline {
  entries = $state<TimelineEntry[]>([]);
  hasMore = $state(false);
  loadingPage = $state(false);
  /** the first page has been answered (or failed) */
  loaded = $state(false);

  private sendCounter = 0;
  private readonly queue: QueuedSend[] = [];
  private sending = false;
  private unsubscribe: (() => void) | undefined;
  private destroyed = false;
  /** the live events heard while each page request is on its way */
  private readonly heardDuringFetch = new Set<ChatEvent[]>();

  constructor(private readonly deps: TimelineDependencies) {}

  /** Loads the newest page and starts following the chat's live events. */
  start(): void {
    this.unsubscribe = this.deps.connection.subscribe('listenForChatMessages', {
      message: (event) => this.apply(event),
      reconnected: () => void this.resync(),
      // a message that came between the first page and the service accepting the stream is fetched
      ready: () => void this.resync(),
    });
    void this.loadPage(false);
  }

  destroy(): void {
    this.destroyed = true;
    this.unsubscribe?.();
  }

  /** Older history, 50 messages before the oldest one shown. */
  loadOlder(): Promise<void> {
    return this.loadPage(true);
  }

  // ---- history ----

  private oldestConfirmed(): bigint | undefined {
    return this.entries.find((entry) => !isLocal(entry))?.id;
  }

  private newestConfirmed(): bigint | undefined {
    const confirmed = this.entries.filter((entry) => !isLocal(entry));
    return confirmed.at(-1)?.id;
  }

  private async loadPage(older: boolean): Promise<void> {
    if (this.loadingPage) return;
    const before = older ? this.oldestConfirmed() : undefined;
    if (older && before === undefined) return;
    this.loadingPage = true;
    try {
      const { page, heard } = await this.fetchPage(before);
      if (this.destroyed) return;
      const messages = page.messages.filter(isMessage);
      if (older) this.merge(messages);
      else this.replaceConfirmed(messages);
      this.replay(heard);
      this.hasMore = page.hasMore === true;
      if (!older) this.deps.onappend?.();
      this.markRead();
    } catch (error) {
      console.error('Failed to load messages:', error);
    } finally {
      this.loadingPage = false;
      this.loaded = true;
    }
  }

  /**
   * A page is the service's state when it read it: events heard while the answer was on its way
   * are newer, so they are applied again on top of it.
   */
  private async fetchPage(before: bigint | undefined) {
    const heard: ChatEvent[] = [];
    this.heardDuringFetch.add(heard);
    try {
      const request = chatPageRequest(this.deps.chatId, before);
      const { startRequests, connection } = this.deps;
      const page = await (startRequests ? startRequests.call('listChatMessages', request) : connection.client.listChatMessages(request));
      return { page, heard };
    } finally {
      this.heardDuringFetch.delete(heard);
    }
  }

  private replay(heard: ChatEvent[]): void {
    for (const event of heard) this.apply(event);
  }

  /** The first page: the confirmed history is the page; local entries stay at the end. */
  private replaceConfirmed(messages: Message[]): void {
    this.entries = [...sortById(messages), ...this.entries.filter(isLocal)];
  }

  /** Older or refreshed messages join the history by id: a known id is replaced, never doubled. */
  private merge(messages: Message[]): void {
    const byId = new Map<bigint, TimelineEntry>();
    for (const entry of this.entries) if (!isLocal(entry)) byId.set(entry.id, entry);
    for (const message of messages) byId.set(message.id, message);
    this.entries = [...sortById([...byId.values()]), ...this.entries.filter(isLocal)];
  }

  /**
   * After the stream was down: the newest page is fetched again and merged, so messages sent
   * meanwhile appear once; confirmed messages in the page's range that it no longer holds were
   * deleted meanwhile and go.
   */
  async resync(): Promise<void> {
    try {
      const { page, heard } = await this.fetchPage(undefined);
      if (this.destroyed) return;
      const messages = page.messages.filter(isMessage);
      const kept = new Set(messages.map((message) => message.id));
      const oldestInPage = messages.reduce<bigint | undefined>((low, m) => (low === undefined || m.id < low ? m.id : low), undefined);
      const grew = messages.some((message) => !this.entries.some((entry) => !isLocal(entry) && entry.id === message.id));
      if (oldestInPage !== undefined) {
        this.entries = this.entries.filter((entry) => isLocal(entry) || entry.id < oldestInPage || kept.has(entry.id));
      }
      this.merge(messages);
      this.replay(heard);
      if (grew) this.deps.onappend?.();
      this.markRead();
    } catch (error) {
      console.error('Failed to load messages:', error);
    }
  }

  /** Tells the service the chat is read up to its newest message the service issued. */
  private markRead(): void {
    const newest = this.newestConfirmed();
    if (newest === undefined) return;
    this.deps.connection.client.markChatRead({ chat: this.deps.chatId, messageId: newest }).catch(() => {});
  }

  // ---- live events ----

  apply(event: ChatEvent): void {
    if (typeof event !== 'object' || event === null || event.chatId !== this.deps.chatId) return;
    for (const heard of this.heardDuringFetch) heard.push(event);
    if (event.type === 'new' && isMessage(event.message)) this.received(event.message);
    else if (event.type === 'edit' && isMessage(event.message)) this.replace(event.message);
    else if (event.type === 'delete' && typeof event.messageId === 'bigint') this.drop(event.messageId);
  }

  private received(message: Message): void {
    if (this.replace(message) || this.settleOwnSend(message)) return;
    this.entries = [...this.entries, message];
    this.deps.onappend?.();
    this.markRead();
  }

  /**
   * The stream may bring an own message before its send is answered: it takes the place of the
   * first local entry waiting with the same content and reply, so the row is never shown twice.
   */
  private settleOwnSend(message: Message): boolean {
    if (message.author !== this.deps.me()) return false;
    const index = this.entries.findIndex(
      (entry) => entry._pending && entry.content === message.content && entry.replyTo === message.replyTo,
    );
    if (index < 0) return false;
    this.entries[index] = message;
    return true;
  }

  /** Replaces the confirmed entry with the message's id; false when there is none. */
  private replace(message: Message): boolean {
    const index = this.entries.findIndex((entry) => !isLocal(entry) && entry.id === message.id);
    if (index < 0) return false;
    this.entries[index] = message;
    return true;
  }

  private drop(id: bigint): void {
    this.entries = this.entries.filter((entry) => isLocal(entry) || entry.id !== id);
  }

  // ---- sending ----

  /** Shows the message at once and queues its send behind the ones before it. */
  send(content: string, attachments: bigint[], replyTo: bigint | undefined): void {
    this.sendCounter += 1;
    const tempId = `pending_${this.sendCounter}`;
    const entry: TimelineEntry = {
      id: -BigInt(this.sendCounter),
      chat: this.deps.chatId,
      author: this.deps.me(),
      content,
      ...(attachments.length > 0 ? { attachments } : {}),
      ...(replyTo !== undefined ? { replyTo } : {}),
      created: new Date(),
      _pending: true,
      _failed: false,
      _tempId: tempId,
    };
    this.entries = [...this.entries, entry];
    this.deps.onappend?.();
    this.queue.push({ tempId, content, attachments: attachments.length > 0 ? attachments : undefined, replyTo });
    void this.processQueue();
  }

  /** A failed entry goes back into the queue, behind what is waiting now. */
  retry(tempId: string): void {
    const entry = this.entries.find((candidate) => candidate._tempId === tempId);
    if (!entry?._failed) return;
    this.updateLocal(tempId, { _pending: true, _failed: false, _error: undefined });
    this.queue.push({ tempId, content: entry.content, attachments: entry.attachments, replyTo: entry.replyTo });
    void this.processQueue();
  }

  /** Forgets a failed entry; it was never sent. */
  discard(tempId: string): void {
    this.entries = this.entries.filter((entry) => entry._tempId !== tempId || !entry._failed);
  }

  private async processQueue(): Promise<void> {
    if (this.sending) return;
    const head = this.queue.shift();
    if (!head) return;
    this.sending = true;
    try {
      const sent = await this.deps.connection.client.sendChatMessage({
        chat: this.deps.chatId,
        content: head.content,
        attachments: head.attachments,
        replyTo: head.replyTo,
      });
      if (!isMessage(sent)) throw new Error('The service did not return the message');
      this.confirm(head.tempId, sent);
    } catch (error) {
      console.error('Failed to send message:', error);
      this.updateLocal(head.tempId, { _pending: false, _failed: true, _error: failureText(error) });
    } finally {
      this.sending = false;
    }
    if (!this.destroyed) await this.processQueue();
  }

  /** The service's record takes the local entry's place, unless the stream already brought it. */
  private confirm(tempId: string, sent: Message): void {
    const known = this.entries.some((entry) => !isLocal(entry) && entry.id === sent.id);
    if (known) {
      this.entries = this.entries.filter((entry) => entry._tempId !== tempId);
      return;
    }
    this.entries = this.entries.map((entry) => (entry._tempId === tempId ? sent : entry));
  }

  private updateLocal(tempId: string, fields: Partial<TimelineEntry>): void {
    this.entries = this.entries.map((entry) => (entry._tempId === tempId ? { ...entry, ...fields } : entry));
  }

  // ---- editing and deleting ----

  async edit(messageId: bigint, content: string): Promise<void> {
    try {
      await this.deps.connection.client.editChatMessage({ messageId, content });
      this.entries = this.entries.map((entry) =>
        !isLocal(entry) && entry.id === messageId ? { ...entry, content, updated: new Date() } : entry,
      );
    } catch (error) {
      console.error('Failed to edit message:', error);
    }
  }

  async remove(messageId: bigint): Promise<void> {
    try {
      await this.deps.connection.client.deleteChatMessage(messageId);
      this.drop(messageId);
    } catch (error) {
      console.error('Failed to delete message:', error);
    }
  }
}

function sortById(messages: TimelineEntry[]): TimelineEntry[] {
  return [...messages].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}
