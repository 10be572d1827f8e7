// The real desktop program against the local service: signing in, staying
// signed in across a restart through the sealed session file, and the road of
// a chat message to the tray, the overlay window and system notifications.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { skipReason, startService } from '../lib/service.mjs';
import { HostSession, tempEnvironment, visibleWindows, waitFor, xdotool } from './harness.mjs';

// The local build's interface talks to the service on its default port.
const SERVICE_PORT = 8443;

const page = {
  button: (name) => `[...document.querySelectorAll('button')]
      .find((b) => (b.getAttribute('aria-label') ?? b.textContent).trim() === ${JSON.stringify(name)})`,
  fill: (selector, value) => `(() => {
      const input = document.querySelector(${JSON.stringify(selector)});
      input.value = ${JSON.stringify(value)};
      input.dispatchEvent(new Event('input', { bubbles: true }));
    })()`,
};

// The tray's tooltip as the program last logged it.
const lastTooltip = (output) => [...output.matchAll(/tray tooltip: (.*)/g)].at(-1)?.[1];

// The live streams open a moment after the page shows the signed-in user, and a
// message sent before that is not pushed: send until the program notices one.
async function sendUntil(send, noticed) {
  for (let attempt = 0; attempt < 10; attempt++) {
    await send();
    try {
      return await waitFor(noticed, 'the program to notice a message', 2000);
    } catch {
      // not yet listening: send another
    }
  }
  throw new Error('the program never noticed a message');
}

// Asks the page a question; while it is reloading the answer is "not yet".
const probe = (session, script) => session.execute(script).catch(() => false);

async function click(session, name) {
  await waitFor(() => probe(session, `return Boolean(${page.button(name)})`), `the button ${name}`, 30000);
  await session.execute(`${page.button(name)}.click()`);
}

async function signedIn(session) {
  await waitFor(() => probe(session, `return Boolean(${page.button('Profile')})`), 'the signed-in sidebar', 30000);
}

async function signInThroughTheForm(session, service, email) {
  await click(session, 'Sign In');
  await waitFor(() => probe(session, `return Boolean(document.querySelector('input[name=email]'))`), 'the form');
  const seen = service.outboxCount(email);
  await session.execute(page.fill('input[name=email]', email));
  await click(session, 'Send Login Code');
  const code = await service.codeFor(email, seen);
  await waitFor(() => probe(session, `return Boolean(document.querySelector('input[name=code]'))`), 'the code field');
  await session.execute(page.fill('input[name=code]', code));
  await session.execute(`document.querySelector('input[name=code]').form.querySelector('button[type=submit]').click()`);
  await signedIn(session);
}

describe('the desktop program with the local service', { skip: skipReason }, () => {
  let service;
  let environment;
  let session;
  before(async () => {
    service = await startService({ port: SERVICE_PORT });
    environment = tempEnvironment({ KOVA_SERVICE_CA: service.caFile, KOVA_LOG: 'kova_desktop_lib=debug' });
  });
  after(async () => {
    await session?.close();
    await service?.stop();
    environment?.cleanup();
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
    await session.execute(`localStorage.setItem('kova-notification-style', 'themed'); location.reload()`);
    await signedIn(session);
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

      // the page counts focus from the moment it has it: come back, reload, then leave again
      const [main] = await visibleWindows('KOVA');
      await xdotool('windowfocus', '--sync', main);
      await session.execute(`localStorage.setItem('kova-notification-style', 'os')`);
      await session.execute(`location.reload()`);
      await signedIn(session);
      await waitFor(() => probe(session, 'return document.hasFocus()'), 'the main window to have focus');
      await xdotool('windowfocus', '--sync', other);
      await waitFor(() => session.execute('return !document.hasFocus()'), 'the main window to lose focus again');
      await sendUntil(
        () => service.call(pixel, 'sendChatMessage', { chat: chat.id, content: 'still there?' }),
        () => session.output.includes('showing a notification: Message from pixel'));

      await xdotool('windowfocus', '--sync', main);
      await waitFor(() => lastTooltip(session.output) === 'KOVA', 'the badge to clear');
    } finally {
      elsewhere.kill();
    }
  });
});
