// The host's features in the real program under Xvfb: second launches and
// deep links, the toggle shortcut, the toast overlay window, notifications
// with no notification service.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import {
  HostSession, hostBinary, startProgram, tempEnvironment, visibleWindows, waitFor, windowGeometry, windowState,
  xdotool,
} from './harness.mjs';

const run = promisify(execFile);

async function withSession(extraEnv, body) {
  const environment = tempEnvironment(extraEnv);
  const session = await HostSession.start(environment);
  try {
    await body(session, environment);
  } finally {
    await session.close();
    environment.cleanup();
  }
}

test('a second launch hands its link to the running program and ends', () =>
  withSession({ KOVA_LOG: 'info' }, async (session, environment) => {
    await session.evaluate(`async () => {
      window.links = [];
      await window.__KOVA__.listen('deep-link', (event) => window.links.push(event.payload));
    }`);
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|hide')`);

    const second = await run(hostBinary, ['kova://hot'], { env: environment.env, timeout: 10000 });
    assert.equal(second.stderr, '');
    await waitFor(async () => (await session.execute('return window.links.length')) === 1, 'the deep-link event');
    assert.deepEqual(await session.execute('return window.links'), ['kova://hot']);
    assert.match(session.output, /INFO +kova_desktop_lib::protocol\] Handling deep link: kova:\/\/hot/);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the window to come forward');
  }));

test('Ctrl+Shift+L hides and shows the main window', async () => {
  const environment = tempEnvironment({ KOVA_LOG: 'info' });
  const program = startProgram(environment.env);
  try {
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the KOVA window');
    await waitFor(() => program.output.includes('Registered global shortcut: Ctrl+Shift+L'), 'the shortcut');
    await xdotool('key', 'ctrl+shift+l');
    await waitFor(async () => (await visibleWindows('KOVA')).length === 0, 'the window to hide');
    await xdotool('key', 'ctrl+shift+l');
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the window to show');
  } finally {
    program.kill('SIGTERM');
    await program.exited;
    environment.cleanup();
  }
});

test('a shortcut held by another program is a warning, not a failure', async () => {
  const holder = tempEnvironment();
  const first = startProgram(holder.env);
  const environment = tempEnvironment({ KOVA_LOG: 'warn' });
  let second;
  try {
    await waitFor(async () => (await visibleWindows('KOVA')).length === 1, 'the first program');
    second = startProgram(environment.env);
    await waitFor(() => second.output.includes('shortcut'), 'the second program to try the shortcut', 30000);
    await waitFor(async () => (await visibleWindows('KOVA')).length === 2, 'the second program to run on', 30000);
    assert.match(second.output, /WARN +kova_desktop_lib::shortcuts\] Could not register Ctrl\+Shift\+L shortcut: /);
  } finally {
    for (const program of [first, second].filter(Boolean)) {
      program.kill('SIGTERM');
      await program.exited;
    }
    holder.cleanup();
    environment.cleanup();
  }
});

test('themed toasts open one overlay window near the bottom-right corner', () =>
  withSession({}, async (session) => {
    await session.evaluate(`async () => {
      window.toasts = [];
      // keys are read here: the driver's reply does not keep object key order
      await window.__KOVA__.listen('new-toast', (event) => window.toasts.push({ ...event.payload, keys: Object.keys(event.payload) }));
    }`);
    const toast = (id) => `() => window.__KOVA__.invoke('show_themed_toast',
      { id: '${id}', senderName: 'Ann', senderAvatar: null, content: '<b>hi</b>', chatId: '7' })`;
    await Promise.all([session.evaluate(toast('7-1')), session.evaluate(toast('7-2'))]);

    // the toasts wait for the overlay page to listen, then reach every page that listens
    await waitFor(async () => (await session.execute('return window.toasts.length')) === 2, 'both toasts');
    const overlays = await visibleWindows('KOVA Notifications');
    assert.equal(overlays.length, 1);
    const geometry = await windowGeometry(overlays[0]);
    assert.deepEqual([geometry.X, geometry.Y, geometry.WIDTH, geometry.HEIGHT], [1540, 860, 360, 200]);
    assert.match(await windowState(overlays[0]), /_NET_WM_STATE_SKIP_TASKBAR/);
    const received = await session.execute('return window.toasts');
    assert.deepEqual(received.map((t) => t.id).sort(), ['7-1', '7-2']);
    assert.deepEqual(received[0].keys, ['id', 'sender_name', 'sender_avatar', 'content', 'chat_id']);
    assert.equal(received[0].sender_avatar, null);
    assert.equal(received[0].content, '<b>hi</b>');

    // the overlay page lets its toasts expire and asks for the window to hide
    await waitFor(async () => (await visibleWindows('KOVA Notifications')).length === 0, 'the overlay to hide', 40000);
  }));

// The bare X server has no session bus, so no notification service: the alert
// comes up in the overlay instead of being lost, and the log says so once.
test('an operating-system notification with no notification service shows in the overlay', () =>
  withSession({ KOVA_LOG: 'warn' }, async (session) => {
    await session.evaluate(`async () => {
      window.toasts = [];
      await window.__KOVA__.listen('new-toast', (event) => window.toasts.push(event.payload));
    }`);
    for (const body of ['hi', 'again']) {
      const answer = await session.evaluate(`() => window.__KOVA__.invoke('show_notification',
        { title: 'Message from nova', body: '${body}' })`);
      assert.equal(answer, null);
    }
    await waitFor(async () => (await visibleWindows('KOVA Notifications')).length === 1, 'the overlay');
    await waitFor(async () => (await session.execute('return window.toasts.length')) === 2, 'both toasts');
    const received = await session.execute('return window.toasts');
    assert.deepEqual(received.map((t) => [t.sender_name, t.content]), [['Message from nova', 'hi'], ['Message from nova', 'again']]);
    assert.equal(session.output.split('No notification service').length - 1, 1);
  }));
