// The animated sky's cost in the real desktop program (software rendering): CPU of the program's
// whole process tree (host, web and network processes) over a window of seconds with the cosmic
// theme — window visible and idle, pointer moving over it (xdotool), window hidden — against the
// same program with the default theme (no sky) in the same run, because the machine is shared and
// its load moves. Goals: hidden 0 % over the reference, visible idle ≤ 5 % of one core.
// Usage (the host end-to-end lock: WebKitWebDriver and the X display are shared):
//   flock /tmp/kova-host-e2e.lock xvfb-run -a -s "-screen 0 1920x1080x24" node bench/sky/desktop_cpu.mjs [seconds]
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { processTree } from '../lib/processes.mjs';
import { HostSession, sleep, tempEnvironment, visibleWindows, waitFor } from '../../tests/e2e/host/harness.mjs';

const seconds = Number(process.argv[2] ?? 60);
const TICKS_PER_SECOND = 100;
const run = promisify(execFile);

/** User and system ticks of the processes (and of their children that ended). */
function ticks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
    } catch {
      // gone
    }
  }
  return total;
}

/** Percent of one core the program's tree used over `seconds`, while `during` runs. */
async function cpuPercent(program, during = () => sleep(seconds * 1000)) {
  const before = ticks(processTree(program));
  const started = performance.now();
  await during();
  const elapsed = (performance.now() - started) / 1000;
  return ((ticks(processTree(program)) - before) / TICKS_PER_SECOND / elapsed) * 100;
}

/** Moves the pointer round a circle inside the window for `seconds`, 20 moves a second. */
async function movePointer(window) {
  const geometry = Object.fromEntries(
    (await run('xdotool', ['getwindowgeometry', '--shell', window])).stdout.trim().split('\n').map((line) => line.split('=')),
  );
  const [cx, cy] = [Number(geometry.X) + Number(geometry.WIDTH) / 2, Number(geometry.Y) + Number(geometry.HEIGHT) / 2];
  const end = performance.now() + seconds * 1000;
  for (let step = 0; performance.now() < end; step++) {
    const angle = step / 10;
    await run('xdotool', ['mousemove', String(Math.round(cx + 250 * Math.cos(angle))), String(Math.round(cy + 200 * Math.sin(angle)))]);
    await sleep(50);
  }
}

function within(ms, promise, what) {
  let timer;
  const late = new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(`gave up waiting for ${what}`)), ms)));
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

/** One program with `theme`: its CPU visible and idle, with the pointer moving, and hidden. */
async function measure(theme) {
  // signed out, with no service to reach: the sky's cost does not depend on one
  const environment = tempEnvironment({ KOVA_LOG: 'kova_desktop_lib::console=debug' });
  const session = await HostSession.start(environment);
  try {
    await within(60_000, session.waitForOutput('App mounted successfully'), 'the page to mount');
    await session.execute(`localStorage.setItem('theme', ${JSON.stringify(theme)}); location.reload();`);
    await waitFor(() => session.execute(`return document.documentElement.dataset.theme === ${JSON.stringify(theme)}`).catch(() => false), 'the theme');
    const [window] = await waitFor(async () => {
      const shown = await visibleWindows('KOVA');
      return shown.length > 0 && shown;
    }, 'the window');
    const [program] = (await run('pgrep', ['-P', String(session.driver.pid)])).stdout.split('\n').filter(Boolean).map(Number);
    // the pointer rests on the window, away from the sidebar; the sky settles
    await run('xdotool', ['mousemove', '--window', window, '900', '500']);
    await sleep(3000);
    const idle = await cpuPercent(program);
    const moving = await cpuPercent(program, () => movePointer(window));
    await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|hide')`);
    await waitFor(() => session.execute(`return document.visibilityState === 'hidden'`).catch(() => false), 'the page to be hidden').catch(
      () => console.log(`note: the ${theme} page still reports itself visible after the window hid`),
    );
    await sleep(2000);
    const hidden = await cpuPercent(program);
    return { idle, moving, hidden };
  } finally {
    await session.close();
    environment.cleanup();
  }
}

const reference = await measure('default');
const sky = await measure('cosmic');
const row = (name, figures) =>
  `${name.padEnd(18)} idle ${figures.idle.toFixed(2)} %  pointer moving ${figures.moving.toFixed(2)} %  hidden ${figures.hidden.toFixed(2)} %`;
console.log(`CPU of the program's process tree, percent of one core over ${seconds} s each:`);
console.log(row('default (no sky)', reference));
console.log(row('cosmic (sky)', sky));
const over = (phase) => (sky[phase] - reference[phase]).toFixed(2);
console.log(`sky over reference: idle ${over('idle')} % (goal ≤ 5 % in all: ${sky.idle.toFixed(2)} %), pointer moving ${over('moving')} %, hidden ${over('hidden')} % (goal 0)`);
