// Starting a program under the X display and timing it: time to its first window (the X
// server's MapNotify, read from `xev` as it happens, not polled), time to a line of its output,
// and the memory of its whole process tree once settled. Each run has its own HOME, XDG folders
// and TMPDIR, and only the processes it started are ended.
import { spawn } from 'node:child_process';
import { sleep } from '../../tests/e2e/lib/wait.mjs';
import { hostBinary, tempEnvironment, windowPid } from '../../tests/e2e/host/harness.mjs';
import { memoryKiB, processTree } from '../lib/processes.mjs';

const SETTLE_MS = 3000;
const LIMIT_MS = 90000;

// Resolves with the time the first ordinary top-level window of a process in `tree()` is mapped.
function watchFirstWindow(tree) {
  const xev = spawn('stdbuf', ['-oL', 'xev', '-root', '-event', 'substructure'], { stdio: ['ignore', 'pipe', 'ignore'] });
  // xev says nothing until an event comes: give it a moment to connect and select the events
  const ready = sleep(300);
  const mapped = new Promise((done) => {
    let pending = '';
    let mapNotify = false;
    xev.stdout.on('data', async (chunk) => {
      const at = performance.now();
      pending += chunk;
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        if (line.startsWith('MapNotify')) mapNotify = true;
        const window = mapNotify && /window (0x[0-9a-f]+), override NO/.exec(line)?.[1];
        if (!window) continue;
        mapNotify = false;
        if (await belongsTo(window, tree())) done(at);
      }
    });
  });
  return { ready, mapped, stop: () => xev.kill() };
}

async function belongsTo(window, pids) {
  return pids.includes(await windowPid(window));
}

// Starts `command`, waits for its window and its "App mounted successfully", measures its tree.
export async function measure(command, args, env, mountedText) {
  let child;
  const watcher = watchFirstWindow(() => (child ? processTree(child.pid) : []));
  await watcher.ready;
  const started = performance.now();
  child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const mounted = new Promise((done, fail) => {
    let output = '';
    const read = (chunk) => {
      output += chunk;
      if (output.includes(mountedText)) done(performance.now());
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', () => fail(new Error(`${command} ended before it mounted:\n${output.slice(-2000)}`)));
  });
  try {
    const limit = new Promise((_, fail) => setTimeout(() => fail(new Error(`${command}: no window and mounted page within ${LIMIT_MS} ms`)), LIMIT_MS).unref());
    const [windowAt, mountedAt] = await Promise.race([Promise.all([watcher.mapped, mounted]), limit]);
    await sleep(SETTLE_MS);
    const memory = memoryKiB(processTree(child.pid));
    return { window: windowAt - started, mounted: mountedAt - started, ...memory };
  } finally {
    watcher.stop();
    const tree = processTree(child.pid);
    child.kill('SIGTERM');
    await new Promise((done) => (child.exitCode !== null || child.signalCode !== null ? done() : child.once('exit', done)));
    for (const pid of tree.slice(1)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* ended with its parent */ }
    }
  }
}

// The page's console reaches standard output through a pseudo-terminal (line-buffered) with
// KOVA_LOG=kova_desktop_lib::console=debug.
export function kova(extraEnv = {}) {
  const environment = tempEnvironment({ KOVA_LOG: 'kova_desktop_lib::console=debug', ...extraEnv });
  return measure('script', ['-qfec', hostBinary, '/dev/null'], environment.env, 'App mounted successfully').finally(environment.cleanup);
}
