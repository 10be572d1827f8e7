// The same program on a desktop that has a tray (trayer, an XEmbed tray) and a notification
// daemon (dunst, on a session bus of the test's own): closing the main window hides it to the
// tray, a second launch brings it back, and "os" alerts reach the daemon instead of the overlay.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { HostSession, startProgram, tempEnvironment, visibleWindows, waitFor } from './harness.mjs';

const run = promisify(execFile);
const noTray = 'No tray shows the KOVA icon';
const missing = [];
for (const tool of ['dbus-daemon', 'trayer', 'dunst', 'dunstctl']) {
  try {
    await run('sh', ['-c', `command -v ${tool}`]);
  } catch {
    missing.push(tool);
  }
}
const skip = missing.length > 0 ? `not installed: ${missing.join(', ')}` : false;

/** A private session bus: its address, and the process to end. */
async function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    bus.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    bus.once('exit', () => reject(new Error('the session bus did not start')));
  });
  return { bus, address };
}

function stop(child) {
  if (!child || child.exitCode !== null) return Promise.resolve();
  child.kill('SIGTERM');
  return new Promise((resolve) => child.once('exit', resolve));
}

describe('on a desktop with a tray and a notification daemon', { skip }, () => {
  let bus;
  let tray;
  let daemon;
  let environment;
  let session;
  const daemonEnv = () => ({ ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address });
  const alertsAtTheDaemon = async () => {
    const counts = await Promise.all(
      ['displayed', 'history', 'waiting'].map(async (kind) => Number((await run('dunstctl', ['count', kind], { env: daemonEnv() })).stdout)),
    );
    return counts.reduce((sum, count) => sum + count, 0);
  };

  before(async () => {
    bus = await startSessionBus();
    tray = spawn('trayer', [], { stdio: 'ignore' });
    daemon = spawn('dunst', [], { env: daemonEnv(), stdio: 'ignore' });
    await waitFor(async () => (await alertsAtTheDaemon().catch(() => -1)) === 0, 'the notification daemon');
    environment = tempEnvironment({ KOVA_LOG: 'info' });
    environment.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
    session = await HostSession.start(environment);
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
  });
  after(async () => {
    try {
      await session?.close();  // fails when the program crashed: the rest is still ended
    } finally {
      await Promise.all([stop(daemon), stop(tray)]);
      await stop(bus?.bus);
      environment?.cleanup();
    }
  });

  test('closing hides the window to the tray and a second launch brings it back', async () => {
    assert.ok(!session.output.includes(noTray), 'the tray is found');
    // the tray's icon is a window titled KOVA as well
    const shown = (await visibleWindows('KOVA')).length;
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|close')`);
    await waitFor(async () => (await visibleWindows('KOVA')).length === shown - 1, 'the window to hide');
    assert.equal(await session.execute('return 1 + 1'), 2); // the program still runs

    const second = startProgram(environment.env);
    assert.equal((await second.exited).code, 0);
    await waitFor(async () => (await visibleWindows('KOVA')).length === shown, 'the window to come back');
  });

  test('"os" alerts reach the notification daemon, not the overlay', async () => {
    const answer = await session.evaluate(`() => window.__KOVA__.invoke('show_notification',
      { title: 'Message from nova', body: 'hi' })`);
    assert.equal(answer, null);
    await waitFor(async () => (await alertsAtTheDaemon()) === 1, 'the alert at the daemon');
    assert.equal((await visibleWindows('KOVA Notifications')).length, 0);
    assert.ok(!session.output.includes('No notification service'));
  });
});
