import { fireEvent, render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callProblems, declaredEvent, matchesDeclared } from '../../../tests/vectors/hostContract';
import type { HostEvent, KovaHost } from '../../core/adapter/kovaHost';
import ToastOverlay from './ToastOverlay.svelte';
import { overlayToastOf } from './overlayToasts.svelte';

type Handler = (event: HostEvent<unknown>) => void;

/** The page API of the overlay window: "new-toast" events in, the hide command out. */
function installHost() {
  const handlers: Handler[] = [];
  const unlisten = vi.fn();
  const invoke = vi.fn(async (_command: string) => undefined);
  window.__KOVA__ = {
    label: 'toast-overlay',
    invoke,
    listen: vi.fn(async (_event: string, handler: Handler) => {
      handlers.push(handler);
      return unlisten;
    }),
  } as unknown as KovaHost;
  const send = async (payload: unknown) => {
    for (const handler of handlers) handler({ event: 'new-toast', payload });
    await tick();
  };
  const hideRequests = () => invoke.mock.calls.filter(([command]) => command === 'hide_toast_overlay').length;
  return { send, invoke, unlisten, hideRequests };
}

function toast(id: string, fields: Record<string, unknown> = {}) {
  return { id, sender_name: 'pixel', sender_avatar: null, content: 'hello', chat_id: '7', ...fields };
}

async function mountOverlay() {
  const host = installHost();
  const view = render(ToastOverlay);
  await tick();
  await Promise.resolve(); // the subscription resolves
  const shown = () => Array.from(view.container.querySelectorAll('.toast')).map((element) => element.querySelector('.text')!.textContent);
  return { ...host, ...view, shown };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__KOVA__;
});

describe('the overlay toast list', () => {
  it('keeps five toasts: the sixth drops the first, and the rest leave 5000 ms after arriving', async () => {
    const { send, shown } = await mountOverlay();
    for (let n = 1; n <= 6; n++) {
      await send(toast(`7-${n}`, { content: `message ${n}` }));
      vi.advanceTimersByTime(500);
    }
    expect(shown()).toEqual(['message 2', 'message 3', 'message 4', 'message 5', 'message 6']);
    await vi.advanceTimersByTimeAsync(2500); // now 5000 ms after the second arrived
    expect(shown()).toEqual(['message 3', 'message 4', 'message 5', 'message 6']);
  });

  it('asks to hide 500 ms after the last toast leaves', async () => {
    const { send, hideRequests } = await mountOverlay();
    await send(toast('7-1'));
    vi.advanceTimersByTime(5000 + 499);
    expect(hideRequests()).toBe(0);
    vi.advanceTimersByTime(1);
    expect(hideRequests()).toBe(1);
  });

  it('does not hide when a toast arrives 300 ms after the last one left', async () => {
    const { send, hideRequests, shown } = await mountOverlay();
    await send(toast('7-1'));
    await vi.advanceTimersByTimeAsync(5000 + 300);
    await send(toast('7-2', { content: 'again' }));
    await vi.advanceTimersByTimeAsync(1000);
    expect(hideRequests()).toBe(0);
    expect(shown()).toEqual(['again']);
  });

  it('dismissing the only toast hides the window 500 ms later, without counting as a click', async () => {
    const { send, hideRequests, shown } = await mountOverlay();
    await send(toast('7-1'));
    await fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(shown()).toEqual([]);
    expect(hideRequests()).toBe(0);
    vi.advanceTimersByTime(500);
    expect(hideRequests()).toBe(1);
  });

  it.each([
    ['a click', (element: HTMLElement) => fireEvent.click(element)],
    ['Enter', (element: HTMLElement) => fireEvent.keyDown(element, { key: 'Enter' })],
  ])('%s hides at once and opens its chat; the toasts stay and a later one joins them', async (_, act) => {
    const { send, invoke, hideRequests, shown, container } = await mountOverlay();
    await send(toast('7-1', { content: 'first', chat_id: '9223372036854775807' }));
    await act(container.querySelector<HTMLElement>('.toast')!);
    expect(hideRequests()).toBe(1);
    expect(invoke.mock.calls.filter(([command]) => command === 'open_chat')).toEqual([
      ['open_chat', { path: '/messages/9223372036854775807' }],
    ]);
    vi.advanceTimersByTime(1000);
    await send(toast('7-2', { content: 'second' }));
    expect(shown()).toEqual(['first', 'second']);
  });

  it.each(['', 'abc', '-7', '12a', '9223372036854775808'])('a click on a toast of chat %j only hides', async (chatId) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { send, invoke, hideRequests, container } = await mountOverlay();
    await send(toast('7-1', { chat_id: chatId }));
    await fireEvent.click(container.querySelector<HTMLElement>('.toast')!);
    expect(hideRequests()).toBe(1);
    expect(invoke.mock.calls.filter(([command]) => command === 'open_chat')).toEqual([]);
    expect(error).toHaveBeenCalledWith('Failed to open chat:', expect.any(String));
  });

  it('a repeated toast id keeps one toast with a fresh lifetime', async () => {
    const { send, shown } = await mountOverlay();
    await send(toast('7-1'));
    await vi.advanceTimersByTimeAsync(4000);
    await send(toast('7-1'));
    await vi.advanceTimersByTimeAsync(4000);
    expect(shown()).toEqual(['hello']);
  });

  it('ends its subscription when destroyed', async () => {
    const { unmount, unlisten } = await mountOverlay();
    unmount();
    expect(unlisten).toHaveBeenCalled();
  });
});

describe('an overlay toast', () => {
  it.each([
    ['a picture', { sender_avatar: 'https://img.test/p.png' }, undefined, 'https://img.test/p.png'],
    ['no picture', { sender_avatar: null }, 'P', undefined],
    ['no avatar field', { sender_avatar: undefined }, 'P', undefined],
    ['an empty name', { sender_name: '' }, '', undefined],
  ])('with %s shows the picture or the initial', async (_, fields, initial, picture) => {
    const { send, container } = await mountOverlay();
    await send(toast('7-1', fields));
    expect(container.querySelector('img.avatar')?.getAttribute('src')).toBe(picture);
    expect(container.querySelector('.initial')?.textContent).toBe(initial);
  });

  it('shows markup as text, tags removed, cut to 100 characters', async () => {
    const { send, container } = await mountOverlay();
    await send(toast('7-1', { content: '<b>hi</b><img src=x onerror=alert(1)>' + 'y'.repeat(150) }));
    const text = container.querySelector('.text')!;
    expect(text.textContent).toBe('hi' + 'y'.repeat(98));
    expect(text.querySelector('b, img')).toBeNull();
  });

  it('a payload without an id, or no record at all, is ignored', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { send, shown } = await mountOverlay();
    await send({ sender_name: 'pixel', content: 'x' });
    await send('7-1');
    expect(shown()).toEqual([]);
    expect(error).toHaveBeenCalledTimes(2);
  });
});

describe('the overlay page against the declared host contract', () => {
  const newToast = declaredEvent('new-toast')!;
  const declaredKeys = newToast.payload.keys!.map(({ key }) => key);

  it.each([
    ['with a picture', {}],
    ['without one', { sender_avatar: null }],
  ])('reads exactly the declared "new-toast" keys, %s', (_, fields) => {
    const read = new Set<string | symbol>();
    const example = { ...(newToast.example as Record<string, unknown>), ...fields };
    const payload = new Proxy(example, {
      get: (target, key, receiver) => (read.add(key), Reflect.get(target, key, receiver)),
    });
    const toast = overlayToastOf(payload)!;
    expect([...read].sort()).toEqual([...declaredKeys].sort());
    expect(Object.keys(toast)).toEqual(declaredKeys);
    expect(toast).toEqual(example);
    expect(matchesDeclared(toast, newToast.payload)).toBe(true);
    for (const spec of newToast.payload.keys!) expect(matchesDeclared(toast[spec.key as keyof typeof toast], spec), spec.key).toBe(true);
  });

  it('sends only declared commands, with a path the host accepts', async () => {
    const { send, invoke, container } = await mountOverlay();
    await send(newToast.example);
    await fireEvent.click(container.querySelector<HTMLElement>('.toast')!);
    await fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    vi.advanceTimersByTime(500);
    const calls = invoke.mock.calls as unknown as [string, Record<string, unknown> | undefined][];
    expect(calls.map(([command]) => command)).toEqual(['hide_toast_overlay', 'open_chat', 'hide_toast_overlay']);
    expect(calls.flatMap(([command, args]) => callProblems(command, args))).toEqual([]);
  });
});
