// What one incoming chat message costs the desktop program: the real program under Xvfb, signed in
// as nova against the local service, while pixel sends her N messages (one every few
// milliseconds, as a lively chat would). CPU seconds of the host process and of its web and
// network processes over the whole run, minus an idle stretch of the same length measured
// just before, divided by N. CPU time is a fair measure on a loaded machine; wall time is not.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/message_cost.mjs [messages] [variant] [--perf <prefix>]
//   variant "shown" (default): the main window focused and on screen, in-app toasts
//   variant "unpainted": the same, but the toasts are never drawn (display: none), which separates
//     drawing them (the web process paints, the host copies the frames) from the rest of the road
//   variant "blank": nothing of the page is drawn at all; what is left is the messages' own road
//   --log: the host logs at debug level, and the run prints what it logged during the burst, tallied
//   --perf <prefix>: `perf record` of the host and of the web process over the burst, into
//     <prefix>.host.data and <prefix>.web.data (perf report --sort dso,sym -i …)
import { execFileSync, spawn } from 'node:child_process';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { sleep, waitFor } from '../../tests/e2e/lib/wait.mjs';
import { HostSession, reloadUntilSignedIn, sendUntil, serviceEnvironment } from '../../tests/e2e/host/harness.mjs';
import { cpuByKind, loadAverage, processKinds } from '../lib/processes.mjs';

const [messagesArgument, variant = 'shown'] = process.argv.slice(2).filter((argument, i, all) => !argument.startsWith('--') && all[i - 1] !== '--perf');
const tallyLog = process.argv.includes('--log');
const messages = Number(messagesArgument ?? 500);
const perfPrefix = process.argv.includes('--perf') ? process.argv[process.argv.indexOf('--perf') + 1] : undefined;
const GAP_MS = 10;
const hiding = (selector) => `() => new Promise((done) => {
  const style = document.createElement('style');
  style.textContent = '${selector} { display: none !important; }';
  document.head.append(style);
  done(true);
})`;
const VARIANTS = {
  shown: '() => Promise.resolve(true)',
  unpainted: hiding('.toast-container'),
  blank: hiding('body'),
};
if (!VARIANTS[variant]) throw new Error(`unknown variant ${variant}; known: ${Object.keys(VARIANTS).join(', ')}`);

// perf record of one process until the returned function is called
function recordProfile(pid, file) {
  const perf = spawn('perf', ['record', '-q', '-F', '499', '-g', '-p', String(pid), '-o', file], { stdio: 'ignore' });
  return () => new Promise((done) => {
    perf.once('exit', done);
    perf.kill('SIGINT');
  });
}

// The program the WebDriver session started, and its processes by kind.
function programProcesses(session) {
  const [host] = execFileSync('pgrep', ['-P', String(session.driver.pid)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
  return processKinds(host);
}

// The host's log lines by kind (time stamps and numbers left out), most frequent first.
function printTally(log) {
  const tally = new Map();
  for (const line of log.split('\n').filter(Boolean)) {
    const kind = line.replace(/^\[[^\]]*\]\s*/, '').replace(/\d+/g, '#').slice(0, 120);
    tally.set(kind, (tally.get(kind) ?? 0) + 1);
  }
  for (const [kind, count] of [...tally].sort((a, b) => b[1] - a[1]).slice(0, 15)) console.log(`${String(count).padStart(6)}  ${kind}`);
}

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
const environment = serviceEnvironment(service, tallyLog ? { KOVA_LOG: 'debug' } : {});
const session = await HostSession.start(environment);
try {
  const pixel = await service.signIn('pixel@demo.test');
  const nova = await service.call(pixel, 'getUserByName', 'nova');
  const chat = (await service.call(pixel, 'createChat', { user: nova.id })).id;
  await session.evaluate(`() => window.__KOVA__.invoke('set_session', { sessionId: '${await service.signIn('nova@demo.test')}' })`);
  await reloadUntilSignedIn(session);
  await session.evaluate(COUNT_TOASTS);
  await session.evaluate(VARIANTS[variant]);
  // the live streams open a moment after the first drawing: a toast shows they are open
  await sendUntil(
    (attempt) => service.call(pixel, 'sendChatMessage', { chat, content: `hello ${attempt}` }),
    () => session.execute('return window.__toastsSeen >= 1'),
  );
  const seenBefore = await session.execute('return window.__toastsSeen');
  await sleep(3000);  // let the start-up work finish

  const kinds = programProcesses(session);
  const startedIdle = cpuByKind(kinds);
  const idleStart = performance.now();
  const runMs = messages * GAP_MS * 1.5 + 2000;  // an estimate; the idle stretch is scaled to the real run below
  await sleep(runMs);
  const idle = minus(cpuByKind(kinds), startedIdle);
  const idleMs = performance.now() - idleStart;

  const profiles = perfPrefix ? [recordProfile(kinds.host[0], `${perfPrefix}.host.data`), recordProfile(kinds.web[0], `${perfPrefix}.web.data`)] : [];
  const logBefore = session.output.length;
  const startedRun = cpuByKind(kinds);
  const runStart = performance.now();
  for (let n = 1; n <= messages; n++) {
    await service.call(pixel, 'sendChatMessage', { chat, content: `message ${n} from pixel` });
    await sleep(GAP_MS);
  }
  await waitFor(() => session.execute(`return window.__toastsSeen >= ${messages + seenBefore}`), 'the last toast', 120000);
  await sleep(1000);  // the last toast's follow-up work (tray, timers)
  const run = minus(cpuByKind(kinds), startedRun);
  const ranMs = performance.now() - runStart;
  await Promise.all(profiles.map((stop) => stop()));

  if (tallyLog) printTally(session.output.slice(logBefore));
  const scale = ranMs / idleMs;
  const perMessageMs = (kind) => ((run[kind] - idle[kind] * scale) / messages) * 1000;
  console.log(`variant ${variant}; messages: ${messages}, one every ~${GAP_MS} ms; run ${(ranMs / 1000).toFixed(1)} s; load average ${loadAverage()}`);
  for (const kind of Object.keys(run)) {
    console.log(`${kind}: run ${run[kind].toFixed(2)} s CPU, idle ${(idle[kind] * scale).toFixed(2)} s over the same time`);
  }
  console.log(`CPU per message: host ${perMessageMs('host').toFixed(2)} ms, web ${perMessageMs('web').toFixed(2)} ms, network ${perMessageMs('network').toFixed(2)} ms`);
} finally {
  await session.close();
  await service.stop();
  environment.cleanup();
}
