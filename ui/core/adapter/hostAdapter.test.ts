import { describe, expect, it, vi } from 'vitest';
import { callProblems, declaredAllows, declaredEvent, hostContract } from '../../../tests/vectors/hostContract';
import { openLink } from './openLink';
import { createHostAdapter } from './hostAdapter';
import { hostFetch } from './hostFetch';
import type { HostChannel, HostEvent, KovaHost } from './kovaHost';
import type { NativeAdapter } from './nativeAdapter';

/** A host that records every call; subscribing records the operation the page API sends for it. */
function recordingHost(answers: Record<string, unknown> = {}, label = 'main') {
  const calls: [string, Record<string, unknown> | undefined][] = [];
  const listeners: Record<string, (event: HostEvent<unknown>) => void> = {};
  const host: KovaHost = {
    label,
    invoke: async <T>(command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (answers[command] instanceof Error) throw answers[command];
      return (typeof answers[command] === 'function' ? (answers[command] as (a: unknown) => unknown)(args) : answers[command]) as T;
    },
    listen: async <T>(event: string, handler: (event: HostEvent<T>) => void) => {
      calls.push(['plugin:event|listen', { event }]);
      listeners[event] = handler as (event: HostEvent<unknown>) => void;
      return () => delete listeners[event];
    },
    Channel: class {
      readonly id = 1;
      constructor(public onmessage: (message: Uint8Array) => void) {}
    },
  };
  return { host, calls, listeners };
}

/** The "<plugin>:<op>" permissions the recorded operations need. */
const permissionsOf = (calls: [string, unknown][]) =>
  calls.map(([name]) => name).filter((name) => name.startsWith('plugin:'))
    .map((name) => name.slice('plugin:'.length).replace('|', ':'));

const toast = { id: '5-9', senderName: 'nova', senderAvatar: null, content: 'hi', chatId: '5' };

type Operation = [string, (adapter: NativeAdapter) => Promise<unknown>, string, Record<string, unknown> | undefined];

/** Every operation of the adapter that sends something, with the call it makes. */
const operations: Operation[] = [
  ['setSession', (a) => a.setSession('abc'), 'set_session', { sessionId: 'abc' }],
  ['clearSession', (a) => a.clearSession(), 'clear_session', undefined],
  ['showNotification', (a) => a.showNotification('Message from nova', 'hi'), 'show_notification', { title: 'Message from nova', body: 'hi' }],
  ['showThemedToast', (a) => a.showThemedToast({ ...toast, extra: 1 } as never), 'show_themed_toast', toast],
  ['hideToastOverlay', (a) => a.hideToastOverlay(), 'hide_toast_overlay', undefined],
  ['updateTrayBadge', (a) => a.updateTrayBadge(3, 0), 'update_tray_badge', { unreadMessages: 3, unreadNotifications: 0 }],
  ['minimizeToTray', (a) => a.minimizeToTray(), 'minimize_to_tray', undefined],
  ['minimizeWindow', (a) => a.minimizeWindow(), 'plugin:window|minimize', undefined],
  ['maximizeWindow', (a) => a.maximizeWindow(), 'plugin:window|maximize', undefined],
  ['unmaximizeWindow', (a) => a.unmaximizeWindow(), 'plugin:window|unmaximize', undefined],
  ['closeWindow', (a) => a.closeWindow(), 'plugin:window|close', undefined],
  ['startDrag', (a) => a.startDrag(), 'plugin:window|start_dragging', undefined],
  ['openChatWindow', (a) => a.openChatWindow('1234567890123456789'), 'open_chat_window', { chatId: '1234567890123456789' }],
  ['quitApp', (a) => a.quitApp(), 'quit_app', undefined],
  ['getSession', (a) => a.getSession(), 'get_session', undefined],
  ['isMaximized', (a) => a.isMaximized(), 'plugin:window|is_maximized', undefined],
];

describe('the host adapter', () => {
  it.each(operations)('%s calls %s', async (_, operation, command, args) => {
    const { host, calls } = recordingHost();
    await operation(createHostAdapter(host));
    expect(calls).toEqual([[command, args]]);
  });

  it.each([
    ['abc', 'abc'],
    [null, undefined],
  ])('reads the stored session %s as %s', async (stored, expected) => {
    const { host } = recordingHost({ get_session: stored });
    expect(await createHostAdapter(host).getSession()).toBe(expected);
  });

  it('asks whether the window is maximised', async () => {
    const { host } = recordingHost({ 'plugin:window|is_maximized': true });
    expect(await createHostAdapter(host).isMaximized()).toBe(true);
  });

  it("rejects with the host's error", async () => {
    const { host } = recordingHost({ update_tray_badge: new Error('no tray') });
    await expect(createHostAdapter(host).updateTrayBadge(1, 0)).rejects.toThrow('no tray');
  });

  it('hands deep links to the handler until unsubscribed', async () => {
    const { host, listeners } = recordingHost();
    const links: string[] = [];
    const end = await createHostAdapter(host).onDeepLink((link) => links.push(link));
    listeners['deep-link']({ event: 'deep-link', payload: 'kova://open/messages/5' });
    end();
    expect(links).toEqual(['kova://open/messages/5']);
    expect(listeners['deep-link']).toBeUndefined();
  });
});

describe('the host adapter against the declared host contract', () => {
  it('sends only declared commands with declared argument keys of the declared types, and hears declared events', async () => {
    const { host, calls, listeners } = recordingHost();
    const adapter = createHostAdapter(host);
    for (const [, operation] of operations) await operation(adapter);
    await adapter.showThemedToast({ ...toast, senderAvatar: 'https://img.test/nova.png' });
    await adapter.onDeepLink(() => {});
    expect(Object.keys(listeners).filter((event) => !declaredEvent(event))).toEqual([]);

    const commands = calls.filter(([name]) => !name.startsWith('plugin:'));
    expect(commands.flatMap(([name, args]) => callProblems(name, args))).toEqual([]);
    // open_chat is the overlay page's own; the phrasebooks hand the tray and the windows their texts (ui/core/i18n/hostLabels.ts)
    const sent = new Set(commands.map(([name]) => name));
    expect(hostContract.commands.map(({ name }) => name).filter((name) => !sent.has(name))).toEqual(['set_tray_labels', 'set_window_labels', 'open_chat']);
  });

  it("uses only operations the main window's permission set allows", async () => {
    const { host, calls } = recordingHost();
    const adapter = createHostAdapter(host);
    for (const [, operation] of operations) await operation(adapter);
    await adapter.onDeepLink(() => {});
    const permissions = permissionsOf(calls);
    expect(permissions.length).toBeGreaterThan(0);
    expect(permissions.filter((permission) => !declaredAllows('main', permission))).toEqual([]);
    // host commands are granted as "command:<name>"
    const commands = calls.map(([name]) => name).filter((name) => !name.startsWith('plugin:'));
    expect(commands.filter((name) => !declaredAllows('main', `command:${name}`))).toEqual([]);
  });

  it('lets a pop-out chat window do what its page asks of the host', async () => {
    const label = 'chat-1234567890123456789';
    const { host, calls } = recordingHost(
      {
        'plugin:http|fetch': 7,
        'plugin:http|fetch_send': { status: 200, statusText: 'OK', url: 'https://127.0.0.1:8443/list-chats', headers: [], rid: 9 },
        'plugin:http|fetch_read_body': (args: { streamChannel: HostChannel }) => args.streamChannel.onmessage(new Uint8Array([1])),
      },
      label,
    );
    window.__KOVA__ = host;
    vi.stubGlobal('fetch', async () => new Response(''));  // the host's request body address
    try {
      // the service client's requests, a link in a message, and the page's deep-link subscription
      const cancel = new AbortController();
      const response = await hostFetch('https://127.0.0.1:8443/list-chats', { method: 'POST', body: 'x', signal: cancel.signal });
      await response.arrayBuffer();
      cancel.abort();
      openLink('https://example.com/');
      await createHostAdapter(host).onDeepLink(() => {});
    } finally {
      delete window.__KOVA__;
      vi.unstubAllGlobals();
    }
    const permissions = permissionsOf(calls);
    expect(new Set(permissions).size).toBeGreaterThanOrEqual(6);
    expect(permissions.filter((permission) => !declaredAllows(label, permission))).toEqual([]);
  });
});
