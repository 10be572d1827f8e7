import { fireEvent, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NativeAdapter } from '../adapter/nativeAdapter';
import { renderWithApp, testApp } from '../testContext';
import TitleBar from './TitleBar.svelte';

let calls: string[];
let maximized: boolean;

beforeEach(() => {
  calls = [];
  maximized = false;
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

describe('TitleBar', () => {
  it('starts a drag on a primary-button press outside the window buttons only', async () => {
    await fireEvent.mouseDown(screen.getByText('KOVA'), { button: 0 });
    await fireEvent.mouseDown(screen.getByText('KOVA'), { button: 2 });
    await fireEvent.mouseDown(screen.getByRole('button', { name: 'Close' }), { button: 0 });
    expect(calls).toEqual(['startDrag']);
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
