import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatEvent, Message } from '../service/records';
import { ChatTimeline, keyOf, type TimelineDependencies, type TimelineEntry } from './chatTimeline.svelte';

const CHAT = 7n;
const ME = 1n;
const OTHER = 2n;

function message(id: bigint, fields: Partial<Message> = {}): Message {
  return { id, chat: CHAT, author: OTHER, content: `<p>m${id}</p>`, created: new Date(Number(id) * 1000), ...fields };
}

function range(from: number, to: number): Message[] {
  return Array.from({ length: to - from + 1 }, (_, index) => message(BigInt(from + index)));
}

/** The chat's service: a history to page through, sends answered in order, the stream's subscriber. */
function fakeService(history: Message[] = []) {
  const store = { history: [...history] };
  let subscriber: { message: (event: ChatEvent) => void; reconnected?: () => void; ready?: () => void } | undefined;
  let nextId = 1000n;
  const sendAnswers: (() => Promise<Message>)[] = [];
  const client = {
    listChatMessages: vi.fn(async ({ before, limit }: { chat: bigint; before?: bigint; limit?: number }) => {
      const older = store.history.filter((m) => before === undefined || m.id < before);
      const page = older.slice(-(limit ?? 50));
      return { messages: page, hasMore: older.length > page.length };
    }),
    markChatRead: vi.fn(async (_request: { chat: bigint; messageId: bigint }) => undefined),
    sendChatMessage: vi.fn(async (request: { content: string; replyTo?: bigint }) => {
      const answer = sendAnswers.shift();
      if (answer) return answer();
      nextId += 1n;
      const sent = message(nextId, { author: ME, content: request.content, replyTo: request.replyTo });
      store.history.push(sent);
      return sent;
    }),
    editChatMessage: vi.fn(async () => message(1n)),
    deleteChatMessage: vi.fn(async () => undefined),
  };
  const connection = {
    client,
    subscribe: vi.fn((_route: string, given: typeof subscriber) => {
      subscriber = given;
      return () => (subscriber = undefined);
    }),
  } as unknown as TimelineDependencies['connection'];
  return {
    store,
    client,
    connection,
    sendAnswers,
    push: (event: Partial<ChatEvent>) => subscriber?.message({ chatId: CHAT, ...event } as ChatEvent),
    reconnect: () => subscriber?.reconnected?.(),
    accept: () => subscriber?.ready?.(),
    subscribed: () => subscriber !== undefined,
  };
}

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  flushSync();
};

const ids = (timeline: ChatTimeline) => timeline.entries.map((entry) => entry.id);

let timeline: ChatTimeline | undefined;

function open(service: ReturnType<typeof fakeService>) {
  const appended = vi.fn();
  timeline = new ChatTimeline({ chatId: CHAT, connection: service.connection, me: () => ME, onappend: appended });
  timeline.start();
  return { timeline, appended };
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  timeline?.destroy();
  vi.restoreAllMocks();
});

describe('history', () => {
  it('pages back 50 at a time with the oldest id as "before", and marks the newest read', async () => {
    const service = fakeService(range(1, 120));
    const { timeline } = open(service);
    await settle();
    expect(ids(timeline)).toEqual(range(71, 120).map((m) => m.id));
    expect(timeline.hasMore).toBe(true);
    expect(service.client.markChatRead).toHaveBeenLastCalledWith({ chat: CHAT, messageId: 120n });

    await timeline.loadOlder();
    await timeline.loadOlder();
    expect(service.client.listChatMessages.mock.calls.map(([request]) => request.before)).toEqual([undefined, 71n, 21n]);
    expect(ids(timeline)).toEqual(range(1, 120).map((m) => m.id));
    expect(timeline.hasMore).toBe(false);
  });

  it('ignores a page request while one is in flight, and keeps the list when a page fails', async () => {
    const service = fakeService(range(1, 60));
    const { timeline } = open(service);
    await settle();
    service.client.listChatMessages.mockRejectedValueOnce(new Error('offline'));
    await Promise.all([timeline.loadOlder(), timeline.loadOlder()]);
    expect(service.client.listChatMessages).toHaveBeenCalledTimes(2);
    expect(timeline.entries).toHaveLength(50);
    expect(console.error).toHaveBeenCalledWith('Failed to load messages:', expect.any(Error));
  });
});

describe('live events', () => {
  it('applies new, edit and delete for this chat only, and ignores events without their fields', async () => {
    const service = fakeService(range(1, 3));
    const { timeline, appended } = open(service);
    await settle();
    appended.mockClear();
    service.push({ type: 'new', message: message(4n) });
    service.push({ type: 'new', message: message(5n, { chat: 8n }), chatId: 8n });
    service.push({ type: 'edit', message: message(2n, { content: '<p>changed</p>', updated: new Date() }) });
    service.push({ type: 'delete', messageId: 1n });
    service.push({ type: 'new' });
    service.push({ type: 'new', message: { id: 9n } as Message });
    service.push({ type: 'delete' });
    service.push({ type: 'read', userId: OTHER });
    expect(ids(timeline)).toEqual([2n, 3n, 4n]);
    expect(timeline.entries[0].content).toBe('<p>changed</p>');
    expect(appended).toHaveBeenCalledTimes(1);
    expect(service.client.markChatRead).toHaveBeenLastCalledWith({ chat: CHAT, messageId: 4n });
  });

  it('fetches what came between its first page and the service accepting its stream', async () => {
    const service = fakeService(range(1, 3));
    const { timeline } = open(service);
    await settle();
    service.store.history.push(message(4n));
    service.accept();
    await settle();
    expect(ids(timeline)).toEqual([1n, 2n, 3n, 4n]);
  });

  it.each([
    ['the first page', 0],
    ['a resync after a reconnect', 1],
  ])('keeps the live events heard while %s is on its way', async (_name, slowCall) => {
    const service = fakeService(range(1, 4));
    const read = service.client.listChatMessages.getMockImplementation()!;
    let answer = () => {};
    service.client.listChatMessages.mockImplementation(async (request) => {
      const page = await read(request);
      if (service.client.listChatMessages.mock.calls.length - 1 === slowCall) await new Promise<void>((resolve) => (answer = resolve));
      return page;
    });
    const { timeline } = open(service);
    await settle();
    if (slowCall === 1) service.reconnect();
    await settle();
    // after the service read the page: 5 arrives, 2 is edited, 3 is deleted
    service.push({ type: 'new', message: message(5n) });
    service.push({ type: 'edit', message: message(2n, { content: '<p>changed</p>' }) });
    service.push({ type: 'delete', messageId: 3n });
    answer();
    await settle();
    expect(ids(timeline)).toEqual([1n, 2n, 4n, 5n]);
    expect(timeline.entries[1].content).toBe('<p>changed</p>');
  });

  it('after a reconnect, merges the newest page: what was missed appears once, what was deleted goes', async () => {
    const service = fakeService(range(1, 10));
    const { timeline } = open(service);
    await settle();
    // while the stream was down: two messages arrived, one was deleted
    service.store.history = [...service.store.history.filter((m) => m.id !== 5n), message(11n), message(12n)];
    service.push({ type: 'new', message: message(11n) });
    service.reconnect();
    await settle();
    expect(ids(timeline)).toEqual([1n, 2n, 3n, 4n, 6n, 7n, 8n, 9n, 10n, 11n, 12n]);
  });
});

describe('sending', () => {
  it('shows a send at once and sends in order, one at a time; a failure does not stop the next', async () => {
    const service = fakeService();
    const { timeline } = open(service);
    await settle();
    let failFirst!: (error: Error) => void;
    service.sendAnswers.push(() => new Promise((_resolve, reject) => (failFirst = reject)));
    timeline.send('<p>one</p>', [], undefined);
    timeline.send('<p>two</p>', [], 3n);
    expect(timeline.entries.map((entry) => [entry.content, entry._pending])).toEqual([
      ['<p>one</p>', true],
      ['<p>two</p>', true],
    ]);
    expect(service.client.sendChatMessage).toHaveBeenCalledTimes(1);
    failFirst(new Error('Not a member of this chat'));
    await settle();
    expect(service.client.sendChatMessage.mock.calls.map(([request]) => request.content)).toEqual(['<p>one</p>', '<p>two</p>']);
    expect(service.client.sendChatMessage.mock.calls[1][0]).toMatchObject({ chat: CHAT, replyTo: 3n });
    const [first, second] = timeline.entries;
    expect(first).toMatchObject({ _failed: true, _pending: false, _error: 'Not a member of this chat' });
    expect(second._tempId).toBeUndefined();
    expect(second.id).toBe(1001n);
    expect(console.error).toHaveBeenCalledWith('Failed to send message:', expect.any(Error));
  });

  it('never sends a local id to the service', async () => {
    const service = fakeService(range(1, 2));
    const { timeline } = open(service);
    await settle();
    service.sendAnswers.push(() => Promise.reject(new Error('offline')));
    timeline.send('<p>lost</p>', [], undefined);
    await settle();
    const failed = timeline.entries.at(-1)!;
    expect(failed.id < 0n).toBe(true);
    timeline.send('<p>reply</p>', [], 2n);
    await settle();
    service.push({ type: 'new', message: message(3n) });
    const sentIds = [
      ...service.client.markChatRead.mock.calls.map(([request]) => request.messageId),
      ...service.client.sendChatMessage.mock.calls.flatMap(([request]) => (request.replyTo === undefined ? [] : [request.replyTo])),
    ];
    expect(sentIds.every((id) => id > 0n)).toBe(true);
  });

  it.each([
    ['before the send is answered', true],
    ['after the send is answered', false],
  ])('shows an own message once when the stream brings it %s', async (_when, streamFirst) => {
    const service = fakeService();
    const { timeline } = open(service);
    await settle();
    let answer!: (sent: Message) => void;
    service.sendAnswers.push(() => new Promise((resolve) => (answer = resolve)));
    timeline.send('<p>hi</p>', [], undefined);
    const sent = message(50n, { author: ME, content: '<p>hi</p>' });
    if (streamFirst) {
      service.push({ type: 'new', message: sent });
      expect(timeline.entries.map(keyOf)).toEqual(['50']);
    }
    answer(sent);
    await settle();
    if (!streamFirst) service.push({ type: 'new', message: sent });
    expect(timeline.entries.map(keyOf)).toEqual(['50']);
  });

  it('retries a failed send in order, or forgets it', async () => {
    const service = fakeService();
    const { timeline } = open(service);
    await settle();
    service.sendAnswers.push(() => Promise.reject(new Error('offline')), () => Promise.reject(new Error('offline')));
    timeline.send('<p>a</p>', [], undefined);
    timeline.send('<p>b</p>', [], undefined);
    await settle();
    const [a, b] = timeline.entries as TimelineEntry[];
    timeline.retry(a._tempId!);
    await settle();
    timeline.discard(b._tempId!);
    expect(timeline.entries.map((entry) => [entry.content, entry._tempId === undefined])).toEqual([['<p>a</p>', true]]);
    expect(service.client.sendChatMessage).toHaveBeenCalledTimes(3);
  });
});

describe('editing and deleting', () => {
  it('marks an edit and removes a deletion once the service agrees; failures change nothing', async () => {
    const service = fakeService(range(1, 3));
    const { timeline } = open(service);
    await settle();
    await timeline.edit(2n, '<p>new</p>');
    expect(timeline.entries[1]).toMatchObject({ content: '<p>new</p>', updated: expect.any(Date) });
    service.client.deleteChatMessage.mockRejectedValueOnce(new Error('Forbidden'));
    await timeline.remove(3n);
    expect(ids(timeline)).toEqual([1n, 2n, 3n]);
    await timeline.remove(3n);
    expect(ids(timeline)).toEqual([1n, 2n]);
    expect(console.error).toHaveBeenCalledWith('Failed to delete message:', expect.any(Error));
  });

  it('stops following the chat when destroyed', async () => {
    const service = fakeService(range(1, 3));
    const { timeline } = open(service);
    await settle();
    timeline.destroy();
    expect(service.subscribed()).toBe(false);
  });
});
