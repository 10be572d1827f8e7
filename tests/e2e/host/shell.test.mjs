// The real desktop program under Xvfb: the window and its page from the asset
// table, the content security policy, closing on a display without a tray or a
// window manager, the quit path and Ctrl+Q, and a page brought back after its process crashed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { HostSession, sleep, startProgram, tempEnvironment, visibleWindowOf, visibleWindows, waitFor, xdotool } from './harness.mjs';

const noTray = 'No tray shows the KOVA icon';

describe('the main window', () => {
  let environment;
  let session;
  before(async () => {
    environment = tempEnvironment({ KOVA_LOG: 'warn' });
    session = await HostSession.start(environment);
  });
  after(async () => {
    await session?.close();
    environment.cleanup();
  });

  test('shows the interface from the asset table in a window titled KOVA', async () => {
    assert.equal(await session.title(), 'KOVA');
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'one visible KOVA window');
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
    assert.equal(await session.execute('return location.origin'), 'kova-app://localhost');
  });

  test('answers host calls and refuses inline scripts under its policy', async () => {
    assert.equal(await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|is_maximized')`), false);
    await assert.rejects(session.evaluate(`() => window.__KOVA__.invoke('no_such_command')`), /not found/);
    const ran = await session.evaluate(`async () => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
      await new Promise((r) => setTimeout(r, 50));
      return window.inlineRan === true;
    }`);
    assert.equal(ran, false);
  });

  test('fetches only from the allowed destinations', async () => {
    await assert.rejects(
      session.evaluate(`() => window.__KOVA__.invoke('plugin:http|fetch',
        { clientConfig: { method: 'GET', url: 'https://example.com/', headers: [], data: null } })`),
      /not allowed/,
    );
  });

  // The bare X server has neither a tray nor a window manager: a hidden window could come back only
  // through Ctrl+Shift+L, so the first close keeps it while its page says so (bare_window.test.mjs
  // shows the notice), and the next one hides it; the program runs on.
  test('with no tray and no window manager, the first close keeps the window and the next hides it', async () => {
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|close')`);
    await session.waitForOutput(noTray);
    await sleep(300);
    assert.equal((await visibleWindows('KOVA')).length, 1, 'the window stays while its page says how to bring it back');
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|close')`);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 0, 'the window to hide');
    assert.equal(await session.execute('return 1 + 1'), 2);  // the page still answers
    assert.equal(session.output.split(noTray).length - 1, 1, 'the reason is logged once');
  });
});

// Without a compositing manager a see-through window shows black where it is clear, so the page
// paints those parts in its theme; with one (xcompmgr) the window stays see-through.
test('paints its clear parts itself only when the screen has no compositor', async () => {
  const opaque = (session) =>
    session.execute(`return [window.__KOVA__.composited, document.documentElement.classList.contains('opaque-window')]`);
  const bare = tempEnvironment();
  const plain = await HostSession.start(bare);
  try {
    await waitFor(() => plain.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
    assert.deepEqual(await opaque(plain), [false, true]);
    assert.equal(await plain.execute('return getComputedStyle(document.body).backgroundColor !== "rgba(0, 0, 0, 0)"'), true);
  } finally {
    await plain.close();
    bare.cleanup();
  }

  const compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
  await sleep(1000); // it takes the screen's compositing selection
  const composited = tempEnvironment();
  const session = await HostSession.start(composited);
  try {
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
    assert.deepEqual(await opaque(session), [true, false]);
  } finally {
    try {
      await session.close();  // fails when the program crashed: the rest is still ended
    } finally {
      composited.cleanup();
      compositor.kill();
      await new Promise((resolve) => compositor.once('exit', resolve));
    }
  }
});

async function pressCtrlQ(id) {
  await xdotool('windowfocus', '--sync', id);
  await xdotool('key', '--clearmodifiers', 'ctrl+q');
}

for (const [how, quit] of [
  ['the quit path', (program) => program.kill('SIGTERM')],
  ['Ctrl+Q in the main window', (program, window) => pressCtrlQ(window)],
]) test(`${how} exits with code 0 and saves the window placement`, async () => {
  const environment = tempEnvironment();
  try {
    const program = startProgram(environment.env);
    const window = await waitFor(() => visibleWindowOf(program.pid), 'the KOVA window').catch(async (error) => {
      throw new Error(`${error.message}; KOVA windows on the display: ${await visibleWindows('KOVA')}\n${program.output}`);
    });
    await quit(program, window);
    const { code } = await program.exited;
    assert.equal(code, 0, program.output);
    const file = join(environment.appData, '.window-state.json');
    assert.ok(existsSync(file), 'window state saved');
    const saved = JSON.parse(readFileSync(file, 'utf8'));
    assert.deepEqual(Object.keys(saved.main),
      ['width', 'height', 'x', 'y', 'prev_x', 'prev_y', 'maximized', 'visible', 'decorated', 'fullscreen']);
    assert.equal(saved.main.width, 1280);
  } finally {
    environment.cleanup();
  }
});

test('a page whose web process crashes is loaded again', async () => {
  const environment = tempEnvironment({ KOVA_LOG: 'kova_desktop_lib=debug' });
  const program = startProgram(environment.env);
  const pageStarts = () => program.output.split('host command get_session from main').length - 1;
  const webProcess = () => execFileSync('pgrep', ['-P', String(program.pid), '-f', 'WebKitWebProcess'], { encoding: 'utf8' }).trim();
  try {
    await waitFor(() => pageStarts() === 1, 'the page to start');
    const crashed = webProcess();
    process.kill(Number(crashed), 'SIGKILL');
    await waitFor(() => pageStarts() === 2, 'the page to start again');
    assert.match(program.output, /The page of the window "main" ended \(its process crashed\); loading it again/);
    assert.notEqual(webProcess(), crashed);
  } finally {
    program.kill('SIGTERM');
    await program.exited;
    environment.cleanup();
  }
});
