// Shared pieces of the interface end-to-end tests: the built interface, the local service with a
// fresh data folder, Chromium, and the sign-in codes from the service's outbox.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

export const repoRoot = resolve(import.meta.dirname, '../../..');

const SERVER_CANDIDATES = [
  process.env.KOVA_SERVER,
  join(repoRoot, 'build/server/kova-server'),
  join(repoRoot, 'build-server/server/kova-server'),
  join(repoRoot, 'build-ui/server/kova-server'),
].filter(Boolean);

/** The kova-server program, or undefined when none is built. */
export const serverProgram = SERVER_CANDIDATES.find((candidate) => existsSync(candidate));
export const skipReason = serverProgram
  ? false
  : 'kova-server is not built (build it with: cmake --build build --target kova-server)';

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--ignore-certificate-errors',
];

/** Builds the interface once per process into a temporary folder. */
let builtUi;
export function buildUi() {
  if (builtUi) return builtUi;
  builtUi = mkdtempSync(join(tmpdir(), 'kova-ui-e2e-'));
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], {
    cwd: repoRoot,
    env: { ...process.env, KOVA_UI_OUT: builtUi },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  return builtUi;
}

/** A free port in the range these tests may use. */
async function freePort() {
  const first = 18300 + Math.floor(Math.random() * 100);
  for (let offset = 0; offset < 100; offset++) {
    const port = 18300 + ((first - 18300 + offset) % 100);
    const free = await new Promise((done) => {
      const probe = createServer();
      probe.once('error', () => done(false));
      probe.listen(port, '127.0.0.1', () => probe.close(() => done(true)));
    });
    if (free) return port;
  }
  throw new Error('No free port in 18300-18399');
}

function accepts(port) {
  return new Promise((done) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      done(true);
    });
    socket.once('error', () => done(false));
  });
}

async function waitFor(check, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await check()) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error('Timed out waiting for ' + what);
}

/** Starts the local service with demo data in a fresh folder, serving the built interface. */
export async function startService(uiDir) {
  const data = mkdtempSync(join(tmpdir(), 'kova-service-e2e-'));
  const port = await freePort();
  const child = spawn(serverProgram, ['--data', data, '--port', String(port), '--ui', uiDir, '--seed', 'demo'], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (chunk) => (log += chunk));
  const origin = `https://127.0.0.1:${port}`;
  await waitFor(async () => {
    if (child.exitCode !== null) throw new Error('kova-server exited: ' + log);
    return existsSync(join(data, 'ca.pem')) && (await accepts(port));
  }, 'the local service').catch((error) => {
    child.kill();
    throw error;
  });
  return {
    origin,
    data,
    /** The newest code the outbox holds for a recipient, waiting until one arrives after `after` lines. */
    async codeFor(recipient, after = 0) {
      let code;
      await waitFor(() => {
        const lines = outboxLines(data).filter((entry) => entry.recipient === recipient);
        if (lines.length > after) code = lines.at(-1).code;
        return code !== undefined;
      }, 'a code for ' + recipient);
      return code;
    },
    outboxCount(recipient) {
      return outboxLines(data).filter((entry) => entry.recipient === recipient).length;
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
      rmSync(data, { recursive: true, force: true });
    },
  };
}

function outboxLines(data) {
  const file = join(data, 'outbox.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line));
}

export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

/** Opens the interface and waits until it is mounted. */
export async function openApp(context, origin) {
  const page = await context.newPage();
  const mounted = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
  await page.goto(origin + '/');
  await mounted;
  return page;
}
