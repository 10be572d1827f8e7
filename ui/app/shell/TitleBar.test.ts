import { fireEvent, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostEvent, KovaHost } from '../../core/adapter/kovaHost';
import type { NativeAdapter } from '../../core/adapter/nativeAdapter';
import { renderWithApp, testApp } from '../../core/testContext';
import TitleBar from './TitleBar.svelte';

let calls: string[];
let maximized: boolean;
let hostListeners: Map<string, (event: HostEvent<unknown>) => void>;

beforeEach(() => {
  calls = [];
  maximized = false;
  hostListeners = new Map();
  window.__KOVA__ = {
    label: 'main',
    listen: async (event: string, handler: (event: HostEvent<unknown>) => void) => {
      hostListeners.set(event, handler);
      return () => hostListeners.delete(event);
    },
  } as unknown as KovaHost;
  const record = (name: string) => async () => void calls.push(name);
  const adapter = {
    startDrag: record('startDrag'),
    minimizeWindow: record('minimizeWindow'),
    maximizeWindow: record('maximizeWindow'),
    unmaximizeWindow: record('unmaximizeWindow'),
    closeWindow: record('closeWindow'),
    isMaximized: async () => maximized,
  } as unknown as NativeAdapter;
  renderWithApp(TitleBar, {}, testApp({ adapter }));
});

afterEach(() => {
  delete window.__KOVA__;
});

describe('TitleBar', () => {
  // A drag starts once the pointer has moved 4 px with the primary button held on the bar: a
  // click, a press that moves too little, a released button or a press elsewhere moves nothing.
  it.each([
    ['a click', 'KOVA', 0, [], []],
    ['a press that moves 3 px', 'KOVA', 0, [[3, 0, 1]], []],
    ['a press that moves 4 px', 'KOVA', 0, [[3, 0, 1], [4, 0, 1]], ['startDrag']],
    ['a move after the button came up', 'KOVA', 0, [[20, 20, 0]], []],
    ['a secondary-button press', 'KOVA', 2, [[20, 20, 2]], []],
    ['a press on a window button', 'Close', 0, [[20, 20, 1]], []],
  ] as const)('%s', async (_, target, button, moves, expected) => {
    const element = target === 'KOVA' ? screen.getByText('KOVA') : screen.getByRole('button', { name: target });
    await fireEvent.mouseDown(element, { button, screenX: 100, screenY: 10 });
    for (const [dx, dy, buttons] of moves) {
      await fireEvent.mouseMove(window, { screenX: 100 + dx, screenY: 10 + dy, buttons });
    }
    // the press ends: however far the pointer goes next, nothing more starts
    await fireEvent.mouseUp(window, { button });
    await fireEvent.mouseMove(window, { screenX: 400, screenY: 300, buttons: 1 });
    expect(calls).toEqual(expected);
  });

  it('says how to bring the window back when the host asks, and hides it on request', async () => {
    await vi.waitFor(() => expect(hostListeners.has('way-back-notice')).toBe(true));
    hostListeners.get('way-back-notice')!({ event: 'way-back-notice', payload: null });
    expect(await screen.findByText(/Press Ctrl\+Shift\+L to bring the window back/)).toBeTruthy();
    await fireEvent.click(screen.getByRole('button', { name: 'Keep open' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(calls).toEqual([]);

    hostListeners.get('way-back-notice')!({ event: 'way-back-notice', payload: null });
    await fireEvent.click(await screen.findByRole('button', { name: 'Hide window' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(calls).toEqual(['closeWindow']);
  });

  it.each([
    [false, 'maximizeWindow'],
    [true, 'unmaximizeWindow'],
  ])('Maximize on a window maximised=%s calls %s', async (state, expected) => {
    maximized = state;
    await fireEvent.click(screen.getByRole('button', { name: 'Maximize' }));
    await vi.waitFor(() => expect(calls).toEqual([expected]));
  });

  it('minimizes and closes through the adapter', async () => {
    await fireEvent.click(screen.getByRole('button', { name: 'Minimize' }));
    await fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(calls).toEqual(['minimizeWindow', 'closeWindow']);
  });
});
