// The real program's windows share one language: a language chosen in the main window reaches a
// window that is already open at once (here a pop-out chat; the overlay's page follows the same
// way), through the local storage the program's pages share.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HostSession, probe, sleep, tempEnvironment, visibleWindows, waitFor, windowGeometry, xdotool } from './harness.mjs';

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

// Every visible window of the display; a right-click menu is a window of its own while it is open.
async function shownWindowCount() {
  return (await xdotool('search', '--onlyvisible', '--name', '.*').catch(() => '')).split('\n').filter(Boolean).length;
}

// Right-clicks the page at (x, y) in its own coordinates.
async function rightClick(window, x, y) {
  const { X, Y } = await windowGeometry(window);
  await xdotool('mousemove', String(X + x), String(Y + y));
  await xdotool('click', '3');
}

// The parts of its windows the page does not draw (the question before a call uses a device, the
// right-click menu) take the page's language too: the program names the language it took in its
// log. The menu itself opens only where it helps, in a text field and not on the bare page. (Under
// WebDriver the engine grants devices without asking, so the dialog's words are checked in
// tests/host/media_permissions_test.cpp on a view of its own.)
test('after the page chose Deutsch, the program holds its own texts in German and opens a menu only in a text field', async () => {
  const environment = tempEnvironment({ KOVA_LOG: 'info' });
  const session = await HostSession.start(environment);
  try {
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
    await session.waitForOutput("The windows' own texts follow the page's language: en-US");
    // the main window's page takes a stored language when it starts
    await session.execute("localStorage.setItem('kova-lang', 'de-DE'); location.reload(); return null");
    await session.waitForOutput("The windows' own texts follow the page's language: de-DE");

    const [main] = await visibleWindows('KOVA');
    const field = await waitFor(
      () =>
        probe(
          session,
          `const field = document.createElement('input');
           field.value = 'Hallo Welt';
           field.style = 'position: fixed; left: 300px; top: 300px; width: 300px; height: 40px; z-index: 99999';
           document.body.append(field);
           const { x, y, width, height } = field.getBoundingClientRect();
           return { x: x + width / 2, y: y + height / 2 };`,
        ),
      'a text field',
    );
    const before = await shownWindowCount();
    await rightClick(main, 900, 650);
    await sleep(1000);  // a menu that should not open would be on screen by now
    assert.equal(await shownWindowCount(), before, 'no menu on the bare page');

    await rightClick(main, field.x, field.y);
    await waitFor(async () => (await shownWindowCount()) > before, 'the menu of the text field');
    await xdotool('key', 'Escape');
    await waitFor(async () => (await shownWindowCount()) === before, 'the menu to close');
  } finally {
    await session.close();
    environment.cleanup();
  }
});
