import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ServiceConnection } from '../../service/client';
import { decode, encode } from '../../service/msgpack';
import type { NativeAdapter } from '../../core/adapter/nativeAdapter';
import DesktopRoot from './DesktopRoot.svelte';

// each page comes from its own chunk, which the test's bundler prepares on first use (slowly on a busy machine)
const PAGE_CHUNK_WAIT = 15_000;
vi.setConfig({ testTimeout: 2 * PAGE_CHUNK_WAIT });

const nova = { id: 5n, username: 'nova', name: 'Nova Reyes', slug: 'nova', bot: false, staff: false, live: false, groupLimit: 3, points: 10n, postCount: 0n };
const group = (id: bigint, slug: string, name: string) => ({ id, slug, lowerSlug: slug, name, creator: 5n, owner: 5n, private: false, members: 3n });

type Answers = Record<string, (body: Uint8Array) => unknown>;

/** Mounts the root with the service answering from `answers`; `session` signs a user in; `adapter` stands for the host. */
async function start(options: { path?: string; session?: string; answers?: Answers; adapter?: NativeAdapter } = {}) {
  localStorage.clear();
  if (options.path) localStorage.setItem('currentPath', options.path);
  const calls: string[] = [];
  const connection = new ServiceConnection({
    apiBase: 'https://service.test',
    fetch: async (input, init) => {
      const path = new URL(input).pathname;
      calls.push(path);
      const answer = options.answers?.[path];
      if (!answer) return new Response(null, { status: 204 });
      return new Response(new Uint8Array(encode(answer(init.body as Uint8Array))), { status: 200 });
    },
  });
  connection.setSessionOverride(options.session);
  const clearSession = async () => connection.setSessionOverride(undefined);
  render(DesktopRoot, { platform: { connection, webAddress: 'https://web.test', adapter: options.adapter, clearSession } });
  return { calls, connection };
}

const signedIn: Answers = {
  '/get-current-user': () => ({ user: nova }),
  '/list-groups-im-in': () => ({ groups: [group(31n, 'speedrun', 'Speedrunners'), group(32n, 'quiet', 'Quiet Corner')], groupMemberships: [] }),
  '/list-group-chats': (body) => ((decode(body) as { groupId: bigint }).groupId === 31n ? { chats: [{ id: 77n, type: 'group', name: 'general', creator: 5n }], canManage: false } : { chats: [], canManage: false }),
};

/** Streams stay closed in these tests: a socket that never connects. */
class IdleSocket {
  binaryType = 'arraybuffer';
  onopen = null;
  onclose = null;
  onmessage = null;
  onerror = null;
  send(): void {}
  close(): void {}
}

beforeEach(() => {
  vi.stubGlobal('WebSocket', IdleSocket);
  vi.spyOn(console, 'debug').mockImplementation(() => {});
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('DesktopRoot without a host', () => {
  it('opens on "/hot", asks a signed-out start only for the hot posts and has idle window buttons', async () => {
    const { calls } = await start();
    expect(await screen.findByRole('heading', { name: 'Hot' }, { timeout: PAGE_CHUNK_WAIT })).toBeTruthy();
    for (const name of ['Minimize', 'Maximize', 'Close']) await fireEvent.click(screen.getByRole('button', { name }));
    await fireEvent.mouseDown(document.querySelector('.title-bar')!, { button: 0 });
    expect(calls).toEqual(['/list-hot-posts']);
    expect(screen.getByRole('button', { name: 'Sign In' })).toBeTruthy();
  });

  it('navigates from the sidebar and remembers the path', async () => {
    await start();
    await fireEvent.click(await screen.findByRole('button', { name: 'Settings' }));
    expect(await screen.findByRole('heading', { name: 'Settings' }, { timeout: PAGE_CHUNK_WAIT })).toBeTruthy();
    expect(localStorage.getItem('currentPath')).toBe('/settings');
    expect(screen.getByRole('button', { name: 'Settings' }).classList.contains('active')).toBe(true);
  });

  it('says "Post not found" for a post code that does not decode, and asks the service nothing', async () => {
    const { calls } = await start({ path: '/t/0OIl' });
    expect(await screen.findByText('Post not found', {}, { timeout: PAGE_CHUNK_WAIT })).toBeTruthy();
    expect(calls.filter((path) => path.includes('post'))).toEqual([]);
  });

  it('keeps the sidebar open when the pointer comes back within 100 ms', async () => {
    vi.useFakeTimers();
    try {
      await start();
      const nav = screen.getByRole('navigation', { name: 'Main' });
      const items = nav.querySelector('.items')!;
      await fireEvent.mouseEnter(items);
      expect(nav.classList.contains('expanded')).toBe(true);
      await fireEvent.mouseLeave(nav);
      await vi.advanceTimersByTimeAsync(60);
      await fireEvent.mouseEnter(items);
      await vi.advanceTimersByTimeAsync(200);
      expect(nav.classList.contains('expanded')).toBe(true);
      await fireEvent.mouseLeave(nav);
      await vi.advanceTimersByTimeAsync(100);
      expect(nav.classList.contains('expanded')).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });
});

/** A host whose every operation succeeds doing nothing; it hands the page's deep-link listener to the test. */
function hostDeliveringLinks() {
  let deliver: ((link: string) => void) | undefined;
  const adapter = new Proxy({} as NativeAdapter, {
    get: (_, name) =>
      name === 'onDeepLink'
        ? async (handler: (link: string) => void) => ((deliver = handler), () => (deliver = undefined))
        : async () => undefined,
  });
  return { adapter, open: (link: string) => deliver!(link), listening: () => deliver !== undefined };
}

describe('DesktopRoot with a host', () => {
  it('moves to the group directory on both link forms, "kova://groups" and "kova://open/groups"', async () => {
    const host = hostDeliveringLinks();
    await start({ adapter: host.adapter });
    await vi.waitFor(() => expect(host.listening()).toBe(true));
    host.open('kova://groups');
    expect(await screen.findByRole('heading', { name: '🔍 Browse Groups' }, { timeout: PAGE_CHUNK_WAIT })).toBeTruthy();
    await fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
    await screen.findByRole('heading', { name: 'Settings' }, { timeout: PAGE_CHUNK_WAIT });
    host.open('kova://open/groups');
    expect(await screen.findByRole('heading', { name: '🔍 Browse Groups' })).toBeTruthy();
  });
});

describe('DesktopRoot signed in', () => {
  it('lists the groups and opens a group\'s chat column only when it has chats', async () => {
    const { calls } = await start({ session: 'session', path: '/g/speedrun', answers: signedIn });
    expect(await screen.findByRole('button', { name: 'general' })).toBeTruthy();
    const firstColumn = within(document.querySelector<HTMLElement>('.items')!);
    expect(firstColumn.getByRole('button', { name: 'Speedrunners' }).classList.contains('active')).toBe(true);
    expect(screen.getByRole('navigation', { name: 'Main' }).classList.contains('with-column')).toBe(true);
    await fireEvent.click(firstColumn.getByRole('button', { name: 'Quiet Corner' }));
    await vi.waitFor(() => expect(screen.getByRole('navigation', { name: 'Main' }).classList.contains('with-column')).toBe(false));
    // the sidebar asked for each group's chats; the group's page (loaded on its own time) asks too
    expect(calls.filter((path) => path === '/list-group-chats').length).toBeGreaterThanOrEqual(2);
  });

  it('shows one selected sidebar item: the open notifications panel takes it from the path\'s item', async () => {
    await start({ session: 'session', path: '/g/speedrun', answers: signedIn });
    const firstColumn = within(document.querySelector<HTMLElement>('.items')!);
    const group = await firstColumn.findByRole('button', { name: 'Speedrunners' });
    const selectedItems = () => [...document.querySelectorAll('nav .active')].map((item) => item.getAttribute('aria-label'));
    await vi.waitFor(() => expect(selectedItems()).toEqual(['Speedrunners']));
    await fireEvent.click(screen.getByRole('button', { name: 'Notifications' }));
    expect(selectedItems()).toEqual(['Notifications']);
    expect(group.classList.contains('active')).toBe(false);
  });

  it('sends someone already signed in from the sign-in view to "/hot"', async () => {
    await start({ session: 'session', path: '/login', answers: signedIn });
    expect(await screen.findByRole('heading', { name: 'Hot' }, { timeout: PAGE_CHUNK_WAIT })).toBeTruthy();
    expect(localStorage.getItem('currentPath')).toBe('/hot');
  });

  it('counts the unread direct messages on the Messages item wherever the user is', async () => {
    const entry = (id: bigint, unreadCount: number) => ({ chat: { id, type: 'dm', creator: 5n }, members: [], users: [], unreadCount });
    await start({
      session: 'session',
      path: '/settings',
      answers: { ...signedIn, '/list-chats': () => ({ chats: [entry(1n, 2), entry(2n, 0), entry(3n, 3)] }) },
    });
    const messages = await screen.findByRole('button', { name: 'Messages' });
    await vi.waitFor(() => expect(messages.querySelector('.badge')?.textContent).toBe('5'));
    expect(document.getElementById(messages.getAttribute('aria-describedby')!)?.textContent).toBe('5 unread');
  });
});
