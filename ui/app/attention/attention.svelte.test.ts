import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../../core/stores/storeContext.svelte';
import { ProfilesService } from '../../profiles';
import type { ServiceClient, StreamHandle } from '../../service/client';
import { StreamRegistry } from '../../service/streamRegistry';
import type { ChatEvent, Notification, User } from '../../service/records';
import type { NativeAdapter } from '../../core/adapter/nativeAdapter';
import type { NotificationStyle } from '../../core/stores/notificationStyleStore.svelte';
import { Attention, type AttentionDependencies } from './attention.svelte';
import { TRAY_BADGE_INTERVAL_MS } from './trayBadge';

const me = { id: 1n, username: 'nova' } as User;
const pixel = { id: 2n, username: 'pixel', profilePicture: 'https://img.test/pixel.png' } as User;
const rune = { id: 3n, username: 'rune' } as User;

class FakeStream<T> implements StreamHandle<T> {
  listeners: ((item: T) => void)[] = [];
  closed = false;
  on(): void {}
  listen(listener: (item: T) => void): void {
    this.listeners.push(listener);
  }
  close(): void {
    this.closed = true;
  }
  push(item: unknown): void {
    for (const listener of this.listeners) listener(item as T);
  }
}

function newMessage(chatId: bigint, messageId: bigint, author: bigint, content = 'hello'): ChatEvent {
  return {
    type: 'new',
    chatId,
    message: { id: messageId, chat: chatId, author, content, created: new Date() },
  } as ChatEvent;
}

function fakeAdapter() {
  return {
    updateTrayBadge: vi.fn<NativeAdapter['updateTrayBadge']>(async () => {}),
    showThemedToast: vi.fn<NativeAdapter['showThemedToast']>(async () => {}),
    showNotification: vi.fn<NativeAdapter['showNotification']>(async () => {}),
  };
}

/** Lets the sender look-up and the handler's promise chain finish. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function setUp(
  options: { path?: string; style?: NotificationStyle; withAdapter?: boolean; session?: string; visible?: boolean; focused?: boolean } = {},
) {
  const auth = $state({ user: undefined as User | undefined });
  const page = $state({ path: options.path ?? '/hot', style: options.style ?? 'os' });
  const chatStreams: FakeStream<ChatEvent>[] = [];
  const notificationStreams: FakeStream<Notification>[] = [];
  const cache = createEntityCache();
  const users = cache.users;
  const adapter = fakeAdapter();
  const client = {
    listenForChatMessages: vi.fn(() => {
      const stream = new FakeStream<ChatEvent>();
      chatStreams.push(stream);
      return stream;
    }),
    listenForNotifications: vi.fn(() => {
      const stream = new FakeStream<Notification>();
      notificationStreams.push(stream);
      return stream;
    }),
    getUser: vi.fn(async (id: bigint | string): Promise<User> => {
      const known = [pixel, rune].find((user) => user.id === id);
      if (!known) throw new Error('Not Found');
      return known;
    }),
  };
  // the real registry over the fake streams: subscribers share them as they would share sockets
  const streams = new StreamRegistry();
  const connection = {
    client,
    getSessionId: () => options.session ?? 'session',
    subscribe: (route: 'listenForChatMessages' | 'listenForNotifications', subscriber: never) =>
      streams.subscribe(route, client[route] as () => StreamHandle<unknown>, subscriber),
  } as unknown as AttentionDependencies['connection'];
  const navigate = vi.fn((path: string) => (page.path = path));
  const focusTarget = new EventTarget();
  const attention = new Attention({
    users,
    user: () => auth.user,
    currentPath: () => page.path,
    pageVisible: () => options.visible ?? true,
    navigate,
    focusTarget,
    hasFocus: () => options.focused ?? true,
    connection,
    profiles: new ProfilesService(client as unknown as ServiceClient, cache),
    adapter: options.withAdapter === false ? undefined : (adapter as unknown as NativeAdapter),
    notificationStyle: () => page.style,
  });
  const signIn = (user: User | undefined) => {
    auth.user = user;
    flushSync();
  };
  signIn(me);
  const chats = () => chatStreams[chatStreams.length - 1];
  const notifications = () => notificationStreams[notificationStreams.length - 1];
  return { attention, auth, page, users, adapter, client, navigate, focusTarget, signIn, chatStreams, chats, notifications };
}

let attention: Attention | undefined;
afterEach(() => {
  attention?.destroy();
  attention = undefined;
  vi.restoreAllMocks();
});

describe('a new chat message', () => {
  it.each([
    ['a direct chat on screen', '/messages/7', 7n, 0],
    ['a group chat on screen', '/g/night-owls/chat/7', 7n, 0],
    ['another direct chat on screen', '/messages/70', 7n, 1],
    ['another group chat on screen', '/g/night-owls/chat/8', 7n, 1],
    ['no chat on screen', '/g/night-owls', 7n, 1],
    ['its chat on screen in a hidden window', '/messages/7', 7n, 1, false],
  ])('with %s raises %i toasts', async (_, path, chatId, expected, visible = true) => {
    const setup = setUp({ path, visible });
    attention = setup.attention;
    setup.chats().push(newMessage(chatId, 100n, pixel.id));
    await settle();
    expect(attention.toasts).toHaveLength(expected);
    expect(attention.unreadCount).toBe(expected);
    expect(setup.adapter.updateTrayBadge).toHaveBeenCalledTimes(expected);
  });

  it('from the signed-in user (another device) raises nothing', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.chats().push(newMessage(7n, 100n, me.id));
    await settle();
    expect(attention.toasts).toEqual([]);
    expect(attention.unreadCount).toBe(0);
    expect(setup.client.getUser).not.toHaveBeenCalled();
  });

  it('fetches an unknown sender once and caches it under its id', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    setup.chats().push(newMessage(7n, 101n, pixel.id));
    await settle();
    expect(setup.client.getUser).toHaveBeenCalledTimes(1);
    expect(setup.users.get(pixel.id)).toBe(pixel);
    expect(attention.toasts.map((toast) => toast.sender.username)).toEqual(['pixel', 'pixel']);
  });

  it('from an author the service cannot return shows "Unknown", which is not cached', async () => {
    const setup = setUp();
    attention = setup.attention;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    setup.chats().push(newMessage(7n, 100n, 99n));
    await settle();
    expect(attention.toasts[0].sender).toEqual({ id: 99n, username: 'Unknown' });
    expect(setup.users.has(99n)).toBe(false);
  });

  it('counts every message and sends the count to the tray badge, a burst held to its latest', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    setup.chats().push(newMessage(8n, 200n, pixel.id));
    setup.chats().push(newMessage(9n, 300n, pixel.id));
    await settle();
    expect(attention.unreadCount).toBe(3);
    expect(setup.adapter.updateTrayBadge.mock.calls).toEqual([[1, 0]]);
    await new Promise((resolve) => setTimeout(resolve, TRAY_BADGE_INTERVAL_MS));
    expect(setup.adapter.updateTrayBadge.mock.calls).toEqual([
      [1, 0],
      [3, 0],
    ]);
    expect(attention.toasts[1]).toMatchObject({ id: '8-200', chatId: 8n, content: 'hello' });
  });

  it('keeps the five newest toasts: the sixth pushes out the oldest', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    for (let n = 1n; n <= 6n; n++) setup.chats().push(newMessage(n, n * 10n, pixel.id));
    await settle();
    expect(attention.toasts.map((toast) => toast.id)).toEqual(['2-20', '3-30', '4-40', '5-50', '6-60']);
    expect(attention.unreadCount).toBe(6);
  });

  it('delivered twice keeps one toast', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    expect(attention.toasts.map((toast) => toast.id)).toEqual(['7-100']);
  });

  it.each([
    ['another event type', { type: 'edit', chatId: 7n, message: { id: 1n, author: 2n, content: 'x' } }],
    ['no message', { type: 'new', chatId: 7n }],
    ['a message without author', { type: 'new', chatId: 7n, message: { id: 1n, content: 'x' } }],
    ['a message without id', { type: 'new', chatId: 7n, message: { author: 2n, content: 'x' } }],
    ['no record at all', 'new'],
    ['null', null],
  ])('with %s is ignored', async (_, event) => {
    const setup = setUp();
    attention = setup.attention;
    setup.chats().push(event);
    await settle();
    expect(attention.unreadCount).toBe(0);
    expect(attention.toasts).toEqual([]);
  });

  it('without content still shows a toast, with an empty text', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    setup.chats().push({ type: 'new', chatId: 7n, message: { id: 1n, author: pixel.id } });
    await settle();
    expect(attention.toasts[0].content).toBe('');
  });
});

describe('while the window is in the background', () => {
  const markup = '<p>Hi <b>there</b></p>';
  const long = 'x'.repeat(150);

  it.each([
    [markup, 'Hi there'],
    [long, 'x'.repeat(100)],
  ])('the style "themed" hands the host a themed toast for %j', async (content, text) => {
    const setup = setUp({ style: 'themed' });
    attention = setup.attention;
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.chats().push(newMessage(7n, 100n, pixel.id, content));
    await settle();
    expect(setup.adapter.showThemedToast).toHaveBeenCalledWith({
      id: '7-100',
      senderName: 'pixel',
      senderAvatar: 'https://img.test/pixel.png',
      content: text,
      chatId: '7',
    });
    expect(setup.adapter.showNotification).not.toHaveBeenCalled();
    expect(attention.toasts).toEqual([]);
  });

  it('a page started in a window without focus hands its first message to the host', async () => {
    const setup = setUp({ style: 'themed', focused: false });
    attention = setup.attention;
    setup.chats().push(newMessage(7n, 100n, pixel.id, 'Hi'));
    await settle();
    expect(setup.adapter.showThemedToast).toHaveBeenCalledTimes(1);
    expect(attention.toasts).toEqual([]);
  });

  it('the style "os" asks for a system notification titled with the sender', async () => {
    const setup = setUp({ style: 'os' });
    attention = setup.attention;
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.chats().push(newMessage(7n, 100n, rune.id, long));
    await settle();
    expect(setup.adapter.showNotification).toHaveBeenCalledWith('Message from rune', 'x'.repeat(100));
  });

  it('a sender without a picture is sent with a null avatar', async () => {
    const setup = setUp({ style: 'themed' });
    attention = setup.attention;
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.chats().push(newMessage(7n, 100n, rune.id));
    await settle();
    expect(setup.adapter.showThemedToast.mock.calls[0][0]).toMatchObject({ senderAvatar: null });
  });

  it('without a host nothing is shown, but the message still counts', async () => {
    const setup = setUp({ withAdapter: false });
    attention = setup.attention;
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    expect(attention.unreadCount).toBe(1);
    expect(attention.toasts).toEqual([]);
  });

  it('a failing host call is logged with its own text and changes nothing', async () => {
    const setup = setUp({ style: 'themed' });
    attention = setup.attention;
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    setup.adapter.updateTrayBadge.mockRejectedValue(new Error('no tray'));
    setup.adapter.showThemedToast.mockRejectedValue(new Error('no overlay'));
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    expect(error.mock.calls.map((call) => call[0])).toEqual(['Failed to update tray badge:', 'Failed to show themed toast:']);
    expect(attention.unreadCount).toBe(1);
    expect(attention.windowFocused).toBe(false);
  });

  it('notifications raise a system notification; while focused they raise nothing', async () => {
    const setup = setUp();
    attention = setup.attention;
    const notification = { id: 5n, title: 'New follower', body: 'ember started following you.' };
    setup.notifications().push(notification);
    expect(setup.adapter.showNotification).not.toHaveBeenCalled();
    setup.focusTarget.dispatchEvent(new Event('blur'));
    setup.notifications().push(notification);
    setup.notifications().push(null);
    // a typed one is worded in the reader's language
    setup.notifications().push({ ...notification, id: 6n, type: 'newFollower', data: { name: 'sable' } });
    expect(setup.adapter.showNotification.mock.calls).toEqual([
      ['New follower', 'ember started following you.'],
      ['New follower', 'sable started following you.'],
    ]);
    expect(attention.unreadCount).toBe(0);
  });
});

describe('coming back to the window', () => {
  it('focus clears a non-zero counter and the badge; blur only clears the flag', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.focusTarget.dispatchEvent(new Event('blur'));
    expect(attention.windowFocused).toBe(false);
    setup.focusTarget.dispatchEvent(new Event('focus'));
    expect(setup.adapter.updateTrayBadge).not.toHaveBeenCalled();

    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    setup.focusTarget.dispatchEvent(new Event('focus'));
    expect(attention.windowFocused).toBe(true);
    expect(attention.unreadCount).toBe(0);
    expect(setup.adapter.updateTrayBadge.mock.calls.at(-1)).toEqual([0, 0]);
  });

  it('a failing badge clear is logged as such', async () => {
    const setup = setUp();
    attention = setup.attention;
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    await settle();
    setup.adapter.updateTrayBadge.mockRejectedValue(new Error('gone'));
    setup.focusTarget.dispatchEvent(new Event('focus'));
    await settle();
    expect(error).toHaveBeenCalledWith('Failed to clear tray badge:', expect.any(Error));
    expect(attention.unreadCount).toBe(0);
  });

  it('a toast click opens its chat, removes every toast of that chat and clears the badge', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    setup.chats().push(newMessage(8n, 200n, pixel.id));
    setup.chats().push(newMessage(7n, 101n, pixel.id));
    await settle();
    attention.openToastChat(7n);
    expect(setup.navigate).toHaveBeenCalledWith('/messages/7');
    expect(attention.toasts.map((toast) => toast.id)).toEqual(['8-200']);
    expect(attention.unreadCount).toBe(0);
    expect(setup.adapter.updateTrayBadge.mock.calls.at(-1)).toEqual([0, 0]);
  });

  it('dismissing removes only that toast', async () => {
    const setup = setUp();
    attention = setup.attention;
    setup.users.set(pixel.id, pixel);
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    setup.chats().push(newMessage(7n, 101n, pixel.id));
    await settle();
    attention.dismissToast('7-100');
    expect(attention.toasts.map((toast) => toast.id)).toEqual(['7-101']);
    expect(attention.unreadCount).toBe(2);
  });
});

describe('the signed-in user', () => {
  let setup: ReturnType<typeof setUp>;
  beforeEach(() => {
    setup = setUp();
    attention = setup.attention;
  });

  it('is cached under -1 and gets both streams', () => {
    expect(setup.users.get(-1n)).toEqual(me);
    expect(setup.client.listenForChatMessages).toHaveBeenCalledTimes(1);
    expect(setup.client.listenForNotifications).toHaveBeenCalledTimes(1);
  });

  it('signing out closes both streams, empties the toasts and clears the badge', async () => {
    setup.chats().push(newMessage(7n, 100n, rune.id));
    await settle();
    const [chats, notifications] = [setup.chats(), setup.notifications()];
    setup.signIn(undefined);
    expect(chats.closed && notifications.closed).toBe(true);
    expect(attention!.toasts).toEqual([]);
    expect(attention!.unreadCount).toBe(0);
    expect(setup.adapter.updateTrayBadge.mock.calls.at(-1)).toEqual([0, 0]);
  });

  it('another user replaces the streams; a refreshed record of the same user keeps them', () => {
    setup.signIn({ ...me, bio: 'updated' });
    expect(setup.client.listenForChatMessages).toHaveBeenCalledTimes(1);
    expect(setup.users.get(-1n)?.bio).toBe('updated');
    const previous = setup.chats();
    setup.signIn(rune);
    expect(previous.closed).toBe(true);
    expect(setup.client.listenForChatMessages).toHaveBeenCalledTimes(2);
  });

  it('a message whose sender look-up outlives the sign-out raises nothing', async () => {
    setup.chats().push(newMessage(7n, 100n, pixel.id));
    setup.signIn(undefined);
    await settle();
    expect(attention!.toasts).toEqual([]);
    expect(attention!.unreadCount).toBe(0);
  });

  it('destroy closes the streams and stops following focus', () => {
    const chats = setup.chats();
    attention!.destroy();
    setup.focusTarget.dispatchEvent(new Event('blur'));
    expect(chats.closed).toBe(true);
    expect(attention!.windowFocused).toBe(true);
    attention = undefined;
  });
});

it('without a session identifier no stream is opened', () => {
  const setup = setUp({ session: '' });
  attention = setup.attention;
  expect(setup.client.listenForChatMessages).not.toHaveBeenCalled();
  expect(setup.client.listenForNotifications).not.toHaveBeenCalled();
});
