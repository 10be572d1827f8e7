// The real desktop program under Xvfb: the window and its page from the asset
// table, the content security policy, closing that only hides, the quit path.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { HostSession, startProgram, tempEnvironment, visibleWindows, waitFor } from './harness.mjs';

describe('the main window', () => {
  let environment;
  let session;
  before(async () => {
    environment = tempEnvironment();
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

  test('a close request hides the window and the program keeps running', async () => {
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|close')`);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 0, 'the window to hide');
    assert.equal(await session.execute('return 1 + 1'), 2);  // the page still answers
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|show')`);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the window to show again');
  });
});

test('the quit path exits with code 0 and saves the window placement', async () => {
  const environment = tempEnvironment();
  try {
    const program = startProgram(environment.env);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the KOVA window');
    program.kill('SIGTERM');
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
