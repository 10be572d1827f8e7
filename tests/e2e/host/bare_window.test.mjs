// The main window on an X server without a window manager (the tests' Xvfb), driven as a person
// would with the pointer and the keyboard: a click on the title bar leaves the window where it is
// and a drag moves it until the button is released; maximise fills the screen and restores;
// closing says once, in the window, how to bring it back, hides it, and Ctrl+Shift+L shows it;
// minimising hides it too. With KOVA_SHOTS set, pictures of the display go to that folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  HostSession, page, probe, shootDisplay, sleep, tempEnvironment, visibleWindows, waitFor, windowGeometry, xdotool,
} from './harness.mjs';

describe('the main window without a window manager', () => {
  let environment;
  let session;
  let window;
  before(async () => {
    environment = tempEnvironment({ KOVA_LOG: 'info' });
    session = await HostSession.start(environment);
    [window] = await waitFor(() => visibleWindows('KOVA').then((ids) => ids.length === 1 && ids), 'the KOVA window');
    await waitFor(() => probe(session, `return Boolean(${page.button('Close')})`), 'the title bar', 30000);
    await session.waitForOutput('Registered global shortcut: Ctrl+Shift+L');
  });
  after(async () => {
    await session?.close();
    environment.cleanup();
  });

  const where = async () => {
    const { X, Y, WIDTH, HEIGHT } = await windowGeometry(window);
    return { x: X, y: Y, width: WIDTH, height: HEIGHT };
  };
  const shown = async () => (await visibleWindows('KOVA')).includes(window);
  const press = (name) => session.execute(`${page.button(name)}.click()`);

  test('a click on the title bar leaves the window where it is; a drag moves it until the button is released', async () => {
    const start = await where();
    await xdotool('mousemove', String(start.x + 400), String(start.y + 12));
    await xdotool('click', '1');
    await sleep(300);
    await xdotool('mousemove', String(start.x + 700), String(start.y + 400));
    await sleep(500);
    assert.deepEqual(await where(), start, 'the window does not follow the pointer after a click');

    await xdotool('mousemove', String(start.x + 400), String(start.y + 12));
    await xdotool('mousedown', '1');
    for (let step = 1; step <= 10; step++) {
      await xdotool('mousemove', String(start.x + 400 - 12 * step), String(start.y + 12 + 8 * step));
      await sleep(30);
    }
    await xdotool('mouseup', '1');
    await waitFor(async () => (await where()).x === start.x - 120, 'the window to follow the drag');
    const dropped = await where();
    assert.equal(dropped.y, start.y + 80);
    await xdotool('mousemove', String(start.x + 900), String(start.y + 600));
    await sleep(500);
    assert.deepEqual(await where(), dropped, 'the window stays where the drag ended');
  });

  test('maximise fills the screen, and pressed again restores the window', async () => {
    const before = await where();
    await press('Maximize');
    await waitFor(async () => (await where()).width === 1920, 'the window to fill the screen');
    assert.deepEqual(await where(), { x: 0, y: 0, width: 1920, height: 1080 });
    assert.equal(await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|is_maximized')`), true);
    await shootDisplay('bare-x-maximized');

    await press('Maximize');
    await waitFor(async () => (await where()).width === before.width, 'the window to be restored');
    assert.deepEqual(await where(), before);
    assert.equal(await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|is_maximized')`), false);
  });

  test('closing says once how to bring the window back; Ctrl+Shift+L brings it; minimising hides it', async () => {
    await press('Close');
    await waitFor(() => probe(session, `return document.querySelector('[role=alertdialog]')?.textContent ?? ''`), 'the notice');
    assert.match(await session.execute(`return document.querySelector('[role=alertdialog]').textContent`), /Ctrl\+Shift\+L/);
    assert.equal(await shown(), true, 'the window stays while it says so');
    await shootDisplay('bare-x-way-back-notice');

    await press('Hide window');
    await waitFor(async () => !(await shown()), 'the window to hide');
    await xdotool('key', 'ctrl+shift+l');
    await waitFor(shown, 'the window to come back');

    for (const button of ['Minimize', 'Close']) {  // told once: from now on the window goes at once
      await press(button);
      await waitFor(async () => !(await shown()), `the window to hide on ${button}`);
      await xdotool('key', 'ctrl+shift+l');
      await waitFor(shown, `the window to come back after ${button}`);
    }
    assert.equal(await session.execute(`return document.querySelector('[role=alertdialog]')`), null);
  });
});
