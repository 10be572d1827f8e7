// What one incoming chat message costs the desktop program: the real program under Xvfb, signed in
// as nova against the local service, while pixel sends her N messages (one every few
// milliseconds, as a lively chat would). CPU seconds of the host process and of its web and
// network processes over the whole run, minus an idle stretch of the same length measured
// just before, divided by N. CPU time is a fair measure on a loaded machine; wall time is not.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/message_cost.mjs [messages]
import { execFileSync } from 'node:child_process';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { sleep, waitFor } from '../../tests/e2e/lib/wait.mjs';
import { HostSession, sendUntil, serviceEnvironment } from '../../tests/e2e/host/harness.mjs';
import { cpuSeconds, loadAverage, processName, processTree } from '../lib/processes.mjs';

const messages = Number(process.argv[2] ?? 500);
const GAP_MS = 10;

// The program the WebDriver session started, and its processes by kind.
function programProcesses(session) {
  const [host] = execFileSync('pgrep', ['-P', String(session.driver.pid)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
  const kinds = { host: [host], web: [], network: [] };
  for (const pid of processTree(host).slice(1)) {
    const name = processName(pid) ?? '';
    if (name.startsWith('WebKitWebProces')) kinds.web.push(pid);
    else if (name.startsWith('WebKitNetworkPr')) kinds.network.push(pid);
  }
  return kinds;
}

const cpuOf = (kinds) => Object.fromEntries(Object.entries(kinds).map(([kind, pids]) => [kind, pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0)]));
const minus = (a, b) => Object.fromEntries(Object.keys(a).map((kind) => [kind, a[kind] - b[kind]]));

// The page counts the in-app toasts it adds (nova's window has focus), so the run knows when the last arrived.
const COUNT_TOASTS = `() => new Promise((done) => {
  window.__toastsSeen = 0;
  new MutationObserver((changes) => {
    for (const change of changes) for (const node of change.addedNodes) {
      if (node instanceof Element) window.__toastsSeen += node.matches('.chat-toast') ? 1 : node.querySelectorAll('.chat-toast').length;
    }
  }).observe(document.body, { childList: true, subtree: true });
  done(true);
})`;

const service = await startService();
const environment = serviceEnvironment(service);
const session = await HostSession.start(environment);
try {
  const pixel = await service.signIn('pixel@demo.test');
  const nova = await service.call(pixel, 'getUserByName', 'nova');
  const chat = (await service.call(pixel, 'createChat', { user: nova.id })).id;
  await session.evaluate(`() => window.__KOVA__.invoke('set_session', { sessionId: '${await service.signIn('nova@demo.test')}' })`);
  await session.execute('location.reload()');
  await waitFor(() => session.execute(`return Boolean(document.querySelector('nav[aria-label="Main"] button[aria-label="Profile"]'))`).catch(() => false), 'nova signed in', 60000);
  await session.evaluate(COUNT_TOASTS);
  // the live streams open a moment after the first drawing: a toast shows they are open
  await sendUntil(
    (attempt) => service.call(pixel, 'sendChatMessage', { chat, content: `hello ${attempt}` }),
    () => session.execute('return window.__toastsSeen >= 1'),
  );
  const seenBefore = await session.execute('return window.__toastsSeen');
  await sleep(3000);  // let the start-up work finish

  const kinds = programProcesses(session);
  const startedIdle = cpuOf(kinds);
  const idleStart = performance.now();
  const runMs = messages * GAP_MS * 1.5 + 2000;  // an estimate; the idle stretch is scaled to the real run below
  await sleep(runMs);
  const idle = minus(cpuOf(kinds), startedIdle);
  const idleMs = performance.now() - idleStart;

  const startedRun = cpuOf(kinds);
  const runStart = performance.now();
  for (let n = 1; n <= messages; n++) {
    await service.call(pixel, 'sendChatMessage', { chat, content: `message ${n} from pixel` });
    await sleep(GAP_MS);
  }
  await waitFor(() => session.execute(`return window.__toastsSeen >= ${messages + seenBefore}`), 'the last toast', 120000);
  await sleep(1000);  // the last toast's follow-up work (tray, timers)
  const run = minus(cpuOf(kinds), startedRun);
  const ranMs = performance.now() - runStart;

  const scale = ranMs / idleMs;
  const perMessageMs = (kind) => ((run[kind] - idle[kind] * scale) / messages) * 1000;
  console.log(`messages: ${messages}, one every ~${GAP_MS} ms; run ${(ranMs / 1000).toFixed(1)} s; load average ${loadAverage()}`);
  for (const kind of Object.keys(run)) {
    console.log(`${kind}: run ${run[kind].toFixed(2)} s CPU, idle ${(idle[kind] * scale).toFixed(2)} s over the same time`);
  }
  console.log(`CPU per message: host ${perMessageMs('host').toFixed(2)} ms, web ${perMessageMs('web').toFixed(2)} ms, network ${perMessageMs('network').toFixed(2)} ms`);
} finally {
  await session.close();
  await service.stop();
  environment.cleanup();
}
