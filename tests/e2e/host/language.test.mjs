// The real program's windows share one language: a language chosen in the main window reaches a
// window that is already open at once (here a pop-out chat; the overlay's page follows the same
// way), through the local storage the program's pages share.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HostSession, tempEnvironment, waitFor } from './harness.mjs';

test('a language chosen in the main window reaches an open pop-out window at once', async () => {
  const environment = tempEnvironment();
  const session = await HostSession.start(environment);
  try {
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
    const main = await session.windowHandle();
    await session.evaluate(`() => window.__KOVA__.invoke('open_chat_window', { chatId: '7' })`);
    await waitFor(async () => (await session.windowHandles()).length === 2, 'the pop-out window');
    const popOut = (await session.windowHandles()).find((handle) => handle !== main);
    const shownText = async () => {
      await session.switchToWindow(popOut);
      return session.execute('return document.body.innerText');
    };
    // signed out, the pop-out says so
    await waitFor(async () => (await shownText()).includes('Sign in to view messages'), 'the English notice');

    await session.switchToWindow(main);
    await session.execute("localStorage.setItem('kova-lang', 'de-DE'); return null");
    await waitFor(async () => (await shownText()).includes('Melde dich an, um Nachrichten zu sehen'), 'the German notice');
    assert.ok(!(await shownText()).includes('Sign in to view messages'));
  } finally {
    await session.close();
    environment.cleanup();
  }
});
