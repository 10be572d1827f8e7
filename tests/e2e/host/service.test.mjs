// The real desktop program against the local service: signing in, staying
// signed in across a restart through the sealed session file, and the road of
// a chat message to the tray, the overlay window and, with no notification
// service, the overlay for system notifications too.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { skipReason, startService } from '../lib/service.mjs';
import {
  HostSession, probe, sendUntil, signedIn, signInThroughTheForm, serviceEnvironment, visibleWindows, waitFor, xdotool,
} from './harness.mjs';


// The tray's tooltip as the program last logged it.
const lastTooltip = (output) => [...output.matchAll(/tray tooltip: (.*)/g)].at(-1)?.[1];

// How many sockets the pages have opened so far, by their console (at kova_desktop_lib=debug).
const socketsOpened = (session) => session.output.split('CONSOLE DEBUG Sock open').length - 1;

describe('the desktop program with the local service', { skip: skipReason }, () => {
  let service;
  let environment;
  let session;
  before(async () => {
    service = await startService();
    environment = serviceEnvironment(service, { KOVA_LOG: 'kova_desktop_lib=debug' });
  });
  after(async () => {
    try {
      await session?.close();  // fails when the program crashed: the rest is still ended
    } finally {
      await service?.stop();
      environment?.cleanup();
    }
  });

  test('signs in and is still signed in after a restart, through the sealed session file', async () => {
    session = await HostSession.start(environment);
    await signInThroughTheForm(session, service, 'nova@demo.test');

    const file = JSON.parse(readFileSync(join(environment.appData, '.kova-session.json'), 'utf8'));
    assert.deepEqual(Object.keys(file), ['session_id']);
    const sealed = Buffer.from(file.session_id, 'base64');
    assert.equal(sealed.toString('base64'), file.session_id, 'standard base64');
    assert.equal(sealed.length, 24 + 16 + 43, 'nonce, tag and the 43-character identifier');
    assert.doesNotMatch(file.session_id, /^[A-Za-z0-9_-]{43}$/);

    await session.close();
    session = await HostSession.start(environment);
    await signedIn(session);
  });

  test('a message while the window is unfocused reaches the tray and the overlay', async () => {
    // the restarted program's page opens its own two streams first: counted before them, they
    // would pass for the reloaded page's
    await waitFor(() => socketsOpened(session) >= 2, "the first page's live streams", 30000);
    const opened = socketsOpened(session);
    await session.execute(`localStorage.setItem('kova-notification-style', 'themed'); location.reload()`);
    await signedIn(session);
    // the page follows focus once its chat and notification streams are open; an earlier program
    // may have left the display's focus anywhere: give the window focus before taking it away
    await waitFor(() => socketsOpened(session) >= opened + 2, 'the live streams', 30000);
    const [main] = await visibleWindows('KOVA');
    await xdotool('windowfocus', '--sync', main);
    await waitFor(() => probe(session, 'return document.hasFocus()'), 'the main window to have focus');
    const elsewhere = spawn('xmessage', ['-name', 'elsewhere', 'another program']);
    try {
      const [other] = await waitFor(() => visibleWindows('elsewhere'), 'another window');
      await xdotool('windowfocus', '--sync', other);
      await waitFor(() => session.execute('return !document.hasFocus()'), 'the main window to lose focus');

      const pixel = await service.signIn('pixel@demo.test');
      const nova = (await service.call(pixel, 'getUserByName', 'nova')).id;
      const chat = await service.call(pixel, 'createChat', { user: nova });
      await sendUntil(
        () => service.call(pixel, 'sendChatMessage', { chat: chat.id, content: 'ready for a match?' }),
        () => /^KOVA - \d+ messages, 0 notifications$/.test(lastTooltip(session.output) ?? ''));
      await waitFor(async () => (await visibleWindows('KOVA Notifications')).length === 1, 'the overlay window');
      await waitFor(async () => (await visibleWindows('KOVA Notifications')).length === 0, 'the overlay to hide', 40000);

      // come back, reload, then leave again once the reloaded page follows focus (its streams are open)
      await xdotool('windowfocus', '--sync', main);
      await session.execute(`localStorage.setItem('kova-notification-style', 'os')`);
      const reopened = socketsOpened(session);
      await session.execute(`location.reload()`);
      await signedIn(session);
      await waitFor(() => socketsOpened(session) >= reopened + 2, 'the live streams again', 30000);
      await xdotool('windowfocus', '--sync', main);
      await waitFor(() => probe(session, 'return document.hasFocus()'), 'the main window to have focus');
      await xdotool('windowfocus', '--sync', other);
      await waitFor(() => session.execute('return !document.hasFocus()'), 'the main window to lose focus again');
      // the test display has no session bus, so no notification service: the overlay shows the alert
      await sendUntil(
        () => service.call(pixel, 'sendChatMessage', { chat: chat.id, content: 'still there?' }),
        async () => (await visibleWindows('KOVA Notifications')).length === 1);
      assert.match(session.output, /No notification service on the session bus/);

      await xdotool('windowfocus', '--sync', main);
      await waitFor(() => lastTooltip(session.output) === 'KOVA', 'the badge to clear');
    } catch (error) {
      // the road crosses the page, the host and the window system: what the program said shows where it stopped
      error.message += `\n--- the program's last lines:\n${session.output.split('\n').slice(-40).join('\n')}`;
      throw error;
    } finally {
      elsewhere.kill();
    }
  });
});
