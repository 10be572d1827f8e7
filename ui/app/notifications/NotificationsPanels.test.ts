import { fireEvent, screen, waitFor, within } from '@testing-library/svelte';
import type { Component } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Notification, User } from '../../service/records';
import type { StreamHandle } from '../../service/client';
import { StreamRegistry } from '../../service/streamRegistry';
import type { AppContext } from '../../core/appContext';
import { renderWithApp, testApp } from '../../core/testContext';
import NotificationsPopover from './NotificationsPopover.svelte';
import NotificationsView from './NotificationsView.svelte';
import { loadPhrasebook } from '../../core/i18n/books';
import { enUS } from '../../core/i18n/books/en-US';
import { phrasebookStore, renderPhrasebook } from '../../core/i18n/phrasebookStore.svelte';

const service = vi.hoisted(() => ({
  listNotifications: vi.fn(),
  listenForNotifications: vi.fn(),
  markNotificationsRead: vi.fn(),
  deleteNotifications: vi.fn(),
  sessionId: 'session',
}));


const me = { id: 1n, username: 'nova' } as User;
const HOUR = 3_600_000;

function notification(id: number, fields: Partial<Notification> = {}): Notification {
  return {
    id: BigInt(id),
    user: 1n,
    title: `Note ${id}`,
    body: `Body ${id}`,
    icon: '/icons/bell.svg',
    // a larger id is newer
    posted: new Date(Date.now() - (100 - id) * HOUR),
    ...fields,
  } as Notification;
}

let streamListeners: ((item: unknown) => void)[];

function answerWith(notifications: Notification[], unclaimedCount = 0) {
  service.listNotifications.mockResolvedValue({ notifications, unreadCount: 0, unclaimedCount, unclaimedQuellumCount: 0 });
}

/** An app whose service is the fake above, with the real stream registry sharing its streams. */
function fakeServiceApp(): AppContext {
  const streams = new StreamRegistry();
  const connection = {
    client: service,
    streams,
    getSessionId: () => service.sessionId,
    subscribe: (route: string, subscriber: never) =>
      streams.subscribe(route, service.listenForNotifications as () => StreamHandle<unknown>, subscriber),
  } as unknown as AppContext['connection'];
  return { ...testApp(), connection };
}

/** Renders a surface for `me`, or for nobody signed in when `user` is null. */
function renderSurface<Props extends Record<string, unknown>>(
  component: Component<Props>,
  props: Props,
  app = fakeServiceApp(),
  user: User | null = me,
) {
  app.auth.user = user ?? undefined;
  const view = renderWithApp(component, props, app);
  return { ...view, app, cache: () => app.cache };
}

const titles = (container: HTMLElement) => Array.from(container.querySelectorAll('.title')).map((title) => title.textContent);

beforeEach(() => {
  streamListeners = [];
  service.sessionId = 'session';
  service.listenForNotifications.mockImplementation(() => ({
    on() {},
    listen: (listener: (item: unknown) => void) => streamListeners.push(listener),
    close: vi.fn(),
  }));
  service.markNotificationsRead.mockResolvedValue({ success: true });
  service.deleteNotifications.mockResolvedValue({ success: true });
});
afterEach(() => vi.clearAllMocks());

describe('the visible notifications', () => {
  const eleven = Array.from({ length: 11 }, (_, index) => notification(index + 1));
  const message = notification(50, { title: 'A message', href: '/messages/7' });

  it('the popover shows the 10 newest; message notifications never show', async () => {
    answerWith([...eleven, message]);
    const { container } = renderSurface(NotificationsPopover, { onclose: () => {} });
    await waitFor(() => expect(titles(container)).toHaveLength(10));
    expect(titles(container)).toEqual(Array.from({ length: 10 }, (_, index) => `Note ${11 - index}`));
  });

  it('the page shows all 11, newest first', async () => {
    answerWith([...eleven, message]);
    const { container } = renderSurface(NotificationsView, {});
    await waitFor(() => expect(titles(container)).toHaveLength(11));
    expect(titles(container)[0]).toBe('Note 11');
  });

  it('an unread message notification does not count as unread', async () => {
    answerWith([notification(1, { read: new Date() }), message]);
    const { container } = renderSurface(NotificationsPopover, { onclose: () => {} });
    await waitFor(() => expect(titles(container)).toEqual(['Note 1']));
    expect(screen.queryByRole('button', { name: 'Mark all read' })).toBeNull();
  });

  it('arrive live; a record without an id is ignored and a repeated one collapses', async () => {
    answerWith([notification(1)]);
    const { container } = renderSurface(NotificationsView, {});
    await waitFor(() => expect(streamListeners).toHaveLength(1));
    streamListeners[0](notification(2));
    streamListeners[0](notification(2));
    streamListeners[0]({ title: 'no id' });
    await waitFor(() => expect(titles(container)).toEqual(['Note 2', 'Note 1']));
  });

  it("are worded from their type and data in the reader's language, else as the service wrote them", async () => {
    phrasebookStore.current = renderPhrasebook(await loadPhrasebook('de-DE'));
    try {
      const friend = notification(2, { title: 'New friend', body: 'ember is now your friend.', type: 'friendAdded', data: { name: 'ember' } });
      const older = notification(1, { title: 'Old news', body: 'Without a type.' });
      answerWith([friend, older]);
      for (const [surface, props] of [
        [NotificationsView, {}],
        [NotificationsPopover, { onclose: () => {} }],
      ] as const) {
        const { container, unmount } = renderSurface(surface as Component<Record<string, unknown>>, props);
        await waitFor(() => expect(titles(container)).toEqual(['Neue Freundschaft', 'Old news']));
        const bodies = Array.from(container.querySelectorAll('.body'), (body) => body.textContent);
        expect(bodies).toEqual(['Du bist jetzt mit ember befreundet.', 'Without a type.']);
        unmount();
      }
    } finally {
      phrasebookStore.current = renderPhrasebook(enUS);
    }
  });

  it('signed out: nothing is loaded', async () => {
    const { container } = renderSurface(NotificationsView, {}, fakeServiceApp(), null);
    expect(container.textContent).toContain('Sign in to view notifications');
    expect(container.textContent).toContain('You need to be logged in to see your notifications.');
    expect(service.listNotifications).not.toHaveBeenCalled();
  });

  it('a failed load is logged and shows the empty state', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    service.listNotifications.mockRejectedValue(new Error('offline'));
    const { container } = renderSurface(NotificationsView, {});
    await waitFor(() => expect(container.textContent).toContain('No notifications yet'));
    expect(error).toHaveBeenCalledWith('Failed to load notifications:', expect.any(Error));
  });
});

describe('the notifications page', () => {
  it('shows points in the reader\'s number format and claims them by deleting, once', async () => {
    answerWith([notification(1, { points: 1500 })], 1);
    const { container } = renderSurface(NotificationsView, {});
    await waitFor(() => expect(container.textContent).toContain('+1,500 points'));
    expect(screen.getByRole('button', { name: 'Claim and clear' })).toBeTruthy();
    let finish!: () => void;
    service.deleteNotifications.mockReturnValue(new Promise((resolve) => (finish = () => resolve({ success: true }))));
    const claim = screen.getByRole('button', { name: 'Claim points' });
    await fireEvent.click(claim);
    await fireEvent.click(claim);
    expect(service.deleteNotifications.mock.calls).toEqual([[[1n]]]);
    expect(container.querySelector('.row')!.getAttribute('aria-disabled')).toBe('true');
    finish();
    await waitFor(() => expect(titles(container)).toEqual([]));
  });

  it('a failed delete is logged, keeps the row and enables it again', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    answerWith([notification(1)]);
    service.deleteNotifications.mockRejectedValue(new Error('offline'));
    const { container } = renderSurface(NotificationsView, {});
    const remove = await screen.findByRole('button', { name: 'Delete notification' });
    await fireEvent.click(remove);
    await waitFor(() => expect(error).toHaveBeenCalledWith('Failed to delete notification:', expect.any(Error)));
    expect(titles(container)).toEqual(['Note 1']);
    expect((remove as HTMLButtonElement).disabled).toBe(false);
  });

  it('mark all read changes the cache only once the service confirms', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    answerWith([notification(1), notification(2, { read: new Date() })]);
    const { cache } = renderSurface(NotificationsView, {});
    const markRead = await screen.findByRole('button', { name: 'Mark all read' });

    service.markNotificationsRead.mockRejectedValueOnce(new Error('offline'));
    await fireEvent.click(markRead);
    await waitFor(() => expect(error).toHaveBeenCalledWith('Failed to mark notifications as read:', expect.any(Error)));
    expect(cache().notifications.get(1n)?.read).toBeUndefined();

    await fireEvent.click(markRead);
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Mark all read' })).toBeNull());
    expect(service.markNotificationsRead).toHaveBeenLastCalledWith();
    expect(cache().notifications.get(1n)?.read).toBeInstanceOf(Date);
  });

  it('clear all empties the cache after the service confirms', async () => {
    answerWith([notification(1), notification(2)]);
    const { container, cache } = renderSurface(NotificationsView, {});
    await fireEvent.click(await screen.findByRole('button', { name: 'Clear' }));
    await waitFor(() => expect(container.textContent).toContain("When you get notifications, they'll show up here."));
    expect(service.deleteNotifications).toHaveBeenCalledWith();
    expect(cache().notifications.size).toBe(0);
  });

  it.each([
    ['an in-app link', '/g/night-owls', ['/g/night-owls']],
    ['an outside address', 'https://example.com/x', []],
    ['no link', undefined, []],
  ])('a row with %s opens it by click and by Enter', async (_, href, expected) => {
    answerWith([notification(1, { href })]);
    const app = fakeServiceApp();
    const navigate = vi.spyOn(app.navigator, 'navigate');
    const { container } = renderSurface(NotificationsView, {}, app);
    await waitFor(() => expect(titles(container)).toHaveLength(1));
    const row = container.querySelector<HTMLElement>('.row')!;
    await fireEvent.click(row);
    await fireEvent.keyDown(row, { key: 'Enter' });
    expect(navigate.mock.calls).toEqual(expected.flatMap((path) => [[path], [path]]));
  });

  it('delete does not count as a click on the row', async () => {
    answerWith([notification(1, { href: '/hot' })]);
    const app = fakeServiceApp();
    const navigate = vi.spyOn(app.navigator, 'navigate');
    const { container } = renderSurface(NotificationsView, {}, app);
    await fireEvent.click(await screen.findByRole('button', { name: 'Delete notification' }));
    await waitFor(() => expect(titles(container)).toEqual([]));
    expect(navigate).not.toHaveBeenCalled();
  });
});

describe('the popover', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] }));
  afterEach(() => vi.useRealTimers());

  it('closes on a click outside it, but not on the opening click or a click inside', async () => {
    answerWith([notification(1)]);
    const onclose = vi.fn();
    renderSurface(NotificationsPopover, { onclose });
    await fireEvent.click(document.body); // the opening click, still bubbling
    expect(onclose).not.toHaveBeenCalled();
    vi.advanceTimersByTime(0);
    await fireEvent.click(within(screen.getByRole('dialog')).getByText('Notifications'));
    expect(onclose).not.toHaveBeenCalled();
    await fireEvent.click(document.body);
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it('closes on Escape, unless something inside took the key', async () => {
    answerWith([]);
    const onclose = vi.fn();
    renderSurface(NotificationsPopover, { onclose });
    const taken = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    taken.preventDefault();
    await fireEvent(document.body, taken);
    await fireEvent.keyDown(document.body, { key: 'Enter' });
    expect(onclose).not.toHaveBeenCalled();
    await fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onclose).toHaveBeenCalledOnce();
  });

  it('closed while still loading, it opens no stream', async () => {
    let answer!: (value: unknown) => void;
    service.listNotifications.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { unmount } = renderSurface(NotificationsPopover, { onclose: () => {} });
    unmount();
    answer({ notifications: [notification(1)], unreadCount: 1, unclaimedCount: 0, unclaimedQuellumCount: 0 });
    await vi.waitFor(() => expect(service.listNotifications).toHaveBeenCalled());
    await Promise.resolve();
    expect(service.listenForNotifications).not.toHaveBeenCalled();
  });

  it('shares one stream between the popover and the page, closed when the last one goes', async () => {
    answerWith([notification(1)]);
    const app = fakeServiceApp();
    const popover = renderSurface(NotificationsPopover, { onclose: () => {} }, app);
    const page = renderSurface(NotificationsView, {}, app);
    await waitFor(() => expect(app.connection.streams.openCount).toBe(1));
    await waitFor(() => expect(streamListeners).toHaveLength(1));
    expect(service.listenForNotifications).toHaveBeenCalledTimes(1);
    streamListeners[0](notification(2));
    await waitFor(() => expect(page.container.querySelectorAll('.title')).toHaveLength(2));
    expect(popover.container.querySelectorAll('.title')).toHaveLength(2);
    popover.unmount();
    expect(app.connection.streams.openCount).toBe(1);
    page.unmount();
    expect(app.connection.streams.openCount).toBe(0);
  });

  it('deletes a row once however often it is clicked', async () => {
    answerWith([notification(1)]);
    service.deleteNotifications.mockReturnValue(new Promise(() => {}));
    renderSurface(NotificationsPopover, { onclose: () => {} });
    const remove = await screen.findByRole('button', { name: 'Delete notification' });
    await fireEvent.click(remove);
    await fireEvent.click(remove);
    expect(service.deleteNotifications).toHaveBeenCalledTimes(1);
  });
});
