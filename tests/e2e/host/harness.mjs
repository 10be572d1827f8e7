// Drives the real desktop program under the X display the tests run in:
// temporary HOME, XDG and TMPDIR folders, WebKitWebDriver sessions, xdotool queries.
// Every run has its own folders and ports, so two runs side by side do not meet.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { crashFolder, failOnCrash, withCoreDumps } from '../lib/crashes.mjs';
import { freePort, removeTemporary, waitFor } from '../lib/wait.mjs';

const run = promisify(execFile);
export const buildDir = process.env.KOVA_BUILD ?? resolve(import.meta.dirname, '../../../build');
export const hostBinary = join(buildDir, 'src/kova-desktop');
export { sleep, waitFor } from '../lib/wait.mjs';

export function tempEnvironment(extra = {}) {
  const home = mkdtempSync(join(tmpdir(), 'kova-host-'));
  const runtime = join(home, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  mkdirSync(join(home, 'tmp'), { mode: 0o700 });
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_RUNTIME_DIR: runtime,
    TMPDIR: join(home, 'tmp'),
    NO_AT_BRIDGE: '1',
    ...extra,
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  return { home, env, appData: join(home, 'data', 'gg.kova.desktop'), cleanup: () => removeTemporary(home) };
}

// An environment whose program uses `service` (started on a free port by ../lib/service.mjs)
// for this run: its addresses and its certificate authority.
export function serviceEnvironment(service, extra = {}) {
  return tempEnvironment({
    KOVA_SERVICE_CA: service.caFile,
    KOVA_API_BASE: service.origin,
    KOVA_WEB_ADDRESS: service.origin,
    KOVA_GIF_API_BASE: service.origin,
    ...(service.mediaOrigin && { KOVA_IMAGE_DELIVERY_BASE: service.mediaOrigin, KOVA_VIDEO_UPLOAD_BASE: service.mediaOrigin }),
    ...extra,
  });
}

export async function windowGeometry(id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
  return Object.fromEntries(stdout.trim().split('\n').map((line) => line.split('=')).map(([k, v]) => [k, Number(v)]));
}

export async function windowState(id) {
  return (await run('xprop', ['-id', id, '_NET_WM_STATE'])).stdout;
}

// The process that made window `id` (its _NET_WM_PID), or 0 when it names none.
export function windowPid(id) {
  return run('xprop', ['-id', id, '_NET_WM_PID']).then(({ stdout }) => Number(/= (\d+)/.exec(stdout)?.[1] ?? 0), () => 0);
}

// The visible KOVA window of the program `pid`, if it has one: another copy's window on the same
// display is not it.
export async function visibleWindowOf(pid) {
  for (const id of await visibleWindows('KOVA')) {
    if ((await windowPid(id)) === pid) return id;
  }
  return undefined;
}

// Visible top-level windows whose title is exactly `title`.
export function visibleWindows(title) {
  return searchWindows(['--onlyvisible', '--name', `^${title}$`]);
}

// Top-level windows whose title is exactly `title`, shown or hidden.
export function windowsTitled(title) {
  return searchWindows(['--name', `^${title}$`]);
}

async function searchWindows(query) {
  try {
    const { stdout } = await run('xdotool', ['search', ...query]);
    return stdout.split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
}

// A picture of the whole display in $KOVA_SHOTS/<name>.png, when that folder is set.
export async function shootDisplay(name) {
  const folder = process.env.KOVA_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await run('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'x11grab', '-i', process.env.DISPLAY, '-frames:v', '1',
    join(folder, `${name}.png`)]);
}

export async function xdotool(...args) {
  return (await run('xdotool', args)).stdout.trim();
}

// The program, run with core dumps allowed in its home's crash folder: `exited` answers its exit
// code and signal, and fails with the backtrace when it crashed.
export function startProgram(env, args = []) {
  const folder = crashFolder(env.HOME);
  const child = spawn(...withCoreDumps(hostBinary, args), { env, cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (d) => (child.output += d));
  child.stderr.on('data', (d) => (child.output += d));
  child.exited = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal }))).then(async (end) => {
    await failOnCrash(folder, `the program (${child.output.slice(-2000)})`, end.signal);
    return end;
  });
  return child;
}

// The pages' console reaches the program's output when its console target logs at debug, one
// line a message: "<script>:<line>:<column>: CONSOLE ERROR <text>".
const PAGE_CONSOLE = 'kova_desktop_lib::console=debug';
const CONSOLE_ERROR = /: CONSOLE ERROR (.*)$/;

/** The errors the pages logged or threw in `output` that match none of `expected`. */
export function unexpectedPageErrors(output, expected) {
  return output
    .split('\n')
    .map((line) => CONSOLE_ERROR.exec(line)?.[1])
    .filter((text) => text !== undefined && !expected.some((pattern) => pattern.test(text)));
}

// A WebDriver session on the real program; the program runs with automation allowed. Closing it
// fails when a page logged an error or threw one that the test did not announce with
// `expectPageErrors` (an error it causes on purpose).
export class HostSession {
  // `binary` is the program to drive: the build's unless a benchmark compares builds.
  static async start(environment, binary = hostBinary) {
    const port = await freePort();
    // The program inherits the driver's output streams (its log is read from there), its folder
    // and its core-dump limit (a crash of any of its processes leaves a core in that folder).
    const folder = crashFolder(environment.home);
    const log = [environment.env.KOVA_LOG, PAGE_CONSOLE].filter(Boolean).join(',');
    const driver = spawn(...withCoreDumps('WebKitWebDriver', [`--port=${port}`]), {
      env: { ...environment.env, KOVA_AUTOMATION: '1', KOVA_LOG: log },
      cwd: folder,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    driver.crashes = folder;
    driver.output = '';
    driver.stdout.on('data', (d) => (driver.output += d));
    driver.stderr.on('data', (d) => (driver.output += d));
    const base = `http://127.0.0.1:${port}`;
    try {
      await waitFor(() => fetch(`${base}/status`).then((r) => r.ok, () => false), 'WebKitWebDriver');
      const created = await post(`${base}/session`, {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
      });
      const session = new HostSession(driver, base, created.sessionId);
      // a program given no service of its own finds none at the built address
      if (!environment.env.KOVA_API_BASE) session.expectPageErrors(/: Could not connect to 127\.0\.0\.1: Connection refused$/);
      return session;
    } catch (error) {
      // a session that never started leaves no driver (nor program) behind
      await endDriver(driver);
      await failOnCrash(folder, 'the program as its session started');
      throw new Error(`${error.message}\n${driver.output}`, { cause: error });
    }
  }

  constructor(driver, base, id) {
    this.driver = driver;
    this.url = `${base}/session/${id}`;
    this.expectedErrors = [];
  }

  /** Errors matching `patterns` are ones the test causes on purpose. */
  expectPageErrors(...patterns) {
    this.expectedErrors.push(...patterns);
  }

  // What the program has logged so far.
  get output() {
    return this.driver.output;
  }

  // Resolves as soon as the program's log holds `text` (checked on every write, not polled).
  waitForOutput(text) {
    if (this.output.includes(text)) return Promise.resolve();
    return new Promise((done) => {
      const check = () => {
        if (!this.output.includes(text)) return;
        this.driver.stderr.off('data', check);
        done();
      };
      this.driver.stderr.on('data', check);
    });
  }

  title() {
    return get(`${this.url}/title`);
  }

  execute(script, args = []) {
    return post(`${this.url}/execute/sync`, { script, args });
  }

  // Runs `body` (an async function's text taking no arguments) in the page and returns its result.
  async evaluate(body) {
    const script = `const done = arguments[0];
      (${body})().then((value) => done({ value }), (error) => done({ error: String(error) }));`;
    const result = await post(`${this.url}/execute/async`, { script, args: [] });
    if ('error' in result) throw new Error(result.error);
    return result.value;
  }

  async screenshot() {
    return Buffer.from(await get(`${this.url}/screenshot`), 'base64');
  }

  // Types into the first element matching `selector`, as a person would ("\uE007" is Enter).
  async type(selector, text) {
    const found = await post(`${this.url}/element`, { using: 'css selector', value: selector });
    const [element] = Object.values(found);
    await post(`${this.url}/element/${element}/value`, { text });
  }

  // The pages the session can drive, one handle each.
  windowHandles() {
    return get(`${this.url}/window/handles`);
  }

  windowHandle() {
    return get(`${this.url}/window`);
  }

  switchToWindow(handle) {
    return post(`${this.url}/window`, { handle });
  }

  // Closes the page being driven as the person's close gesture would; answers the handles left.
  async closeWindow() {
    return answer(await fetch(`${this.url}/window`, { method: 'DELETE' }));
  }

  // Ends the session and waits until the program it started is gone, so the next test starts clean.
  // Only the driver's own children are ended: another copy of the program elsewhere is left alone.
  // Fails with the backtrace when a process of the program crashed during the session: cleanup
  // that must happen anyway (a service, a tray) goes in a `finally` after it.
  async close() {
    await endDriver(this.driver, this.url);
    await failOnCrash(this.driver.crashes, `the program (${this.output.slice(-2000)})`);
    const unexpected = unexpectedPageErrors(this.output, this.expectedErrors);
    if (unexpected.length > 0) throw new Error(`The program's pages had errors:\n${unexpected.join('\n')}`);
  }
}

// Ends the session (when there is one), the driver and the programs it started, and waits until
// they are gone.
async function endDriver(driver, session) {
  const programs = await run('pgrep', ['-P', String(driver.pid)]).then(
    ({ stdout }) => stdout.split('\n').filter(Boolean).map(Number),
    () => [],
  );
  if (session) await fetch(session, { method: 'DELETE' }).catch(() => {});
  driver.kill('SIGTERM');
  for (const pid of programs) signal(pid, 'SIGTERM');
  await waitFor(() => programs.every((pid) => !signal(pid, 0)), 'the program to end');
}

/** Sends `name` to `pid`; false when there is no such process any more. */
function signal(pid, name) {
  try {
    process.kill(pid, name);
    return true;
  } catch {
    return false;
  }
}

// Page queries for the interface's own controls.
export const page = {
  button: (name) => `[...document.querySelectorAll('button')]
      .find((b) => (b.getAttribute('aria-label') ?? b.textContent).trim() === ${JSON.stringify(name)})`,
  fill: (selector, value) => `(() => {
      const input = document.querySelector(${JSON.stringify(selector)});
      input.value = ${JSON.stringify(value)};
      input.dispatchEvent(new Event('input', { bubbles: true }));
    })()`,
};

// Asks the page a question; while it is reloading the answer is "not yet".
export const probe = (session, script) => session.execute(script).catch(() => false);

export async function click(session, name) {
  await waitFor(() => probe(session, `return Boolean(${page.button(name)})`), `the button ${name}`, 30000);
  await session.execute(`${page.button(name)}.click()`);
}

export async function signedIn(session) {
  await waitFor(() => probe(session, `return Boolean(${page.button('Profile')})`), 'the signed-in sidebar', 30000);
}

// Signs in through the page's form with the code the local service put in its outbox.
export async function signInThroughTheForm(session, service, email) {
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

// The live streams open a moment after the page shows the signed-in user, and a
// message sent before that is not pushed: send until the program notices one.
export async function sendUntil(send, noticed, patienceMs = 2000) {
  for (let attempt = 0; attempt < 10; attempt++) {
    await send(attempt);
    try {
      return await waitFor(noticed, 'the program to notice a message', patienceMs);
    } catch {
      // not yet listening: send another
    }
  }
  throw new Error('the program never noticed a message');
}

async function post(url, body) {
  return answer(await fetch(url, { method: 'POST', body: JSON.stringify(body) }));
}

async function get(url) {
  return answer(await fetch(url));
}

async function answer(response) {
  const { value } = await response.json();
  if (!response.ok) throw new Error(`WebDriver: ${value?.error}: ${value?.message}`);
  return value;
}

// Reloads the main page until it shows the signed-in navigation, up to three times: on a busy
// machine a reload after `set_session` now and then stays on the sign-in page (cause not yet found).
export async function reloadUntilSignedIn(session) {
  const profileButton = () => probe(session, `return Boolean(document.querySelector('nav[aria-label="Main"] button[aria-label="Profile"]'))`);
  for (let attempt = 1; ; attempt++) {
    await session.execute('location.reload()').catch(() => {});
    try {
      return await waitFor(profileButton, 'signed in', 20000);
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}
