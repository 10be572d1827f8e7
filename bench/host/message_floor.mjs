// The engine's own floor under message_cost.mjs: the minimal WebKitGTK window (the reference
// program, same web-view settings as the desktop program) on a page that, once loaded, waits and
// then makes N visible changes 10 ms apart, as the program's page does per incoming message —
// "number": a counter's text changes; "toast": a counter plus a toast-sized card slid in (the
// newest five kept). CPU of the window's process and its web process over the burst, minus an
// idle stretch measured just before and scaled to the burst's length, divided by N.
//
// usage: cmake --build build --target kova-minimal-window, then
//        xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/message_floor.mjs [messages] [number|toast]
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildDir, tempEnvironment } from '../../tests/e2e/host/harness.mjs';
import { sleep } from '../../tests/e2e/lib/wait.mjs';
import { cpuByKind, loadAverage, processKinds, processTree } from '../lib/processes.mjs';

const messages = Number(process.argv[2] ?? 500);
const mode = process.argv[3] ?? 'number';
if (!['number', 'toast'].includes(mode)) throw new Error(`unknown mode ${mode}: number or toast`);
const GAP_MS = 10;
const IDLE_MS = 4000;
const BURST_AFTER_MS = IDLE_MS + 4000;  // from load: settle, idle stretch, then the burst

// The page names its phase in its title, which the program prints.
const page = `<!doctype html><html><head><meta charset=utf-8><title>floor idle</title><style>
body { margin: 0; background: #12121c; color: #fff; font: 16px sans-serif; }
.cards { position: fixed; right: 20px; bottom: 20px; display: flex; flex-direction: column-reverse; gap: 12px; }
.card { width: 320px; padding: 12px 16px; border-radius: 12px; background: rgba(30, 30, 46, 0.8);
  box-shadow: 0 8px 24px rgba(0, 0, 0, 0.35); animation: slide-in 0.3s ease-out; }
@keyframes slide-in { from { opacity: 0; transform: translateX(100%); } to { opacity: 1; transform: none; } }
</style></head><body><p>unread <span id=count>0</span></p><div class=cards></div><script>
const count = document.getElementById('count');
const cards = document.querySelector('.cards');
let n = 0;
function tick() {
  n += 1;
  count.textContent = String(n);
  if (${mode === 'toast'}) {
    const card = document.createElement('div');
    card.className = 'card';
    card.textContent = 'pixel: message ' + n + ' from pixel';
    cards.append(card);
    if (cards.children.length > 5) cards.firstElementChild.remove();
  }
  if (n < ${messages}) setTimeout(tick, ${GAP_MS});
  else document.title = 'floor done';
}
setTimeout(() => { document.title = 'floor burst'; tick(); }, ${BURST_AFTER_MS});
</script></body></html>`;

const environment = tempEnvironment();
const pageFile = join(environment.home, 'floor.html');
writeFileSync(pageFile, page);
const program = join(buildDir, 'bench/host/reference/kova-minimal-window');
const child = spawn(program, [pathToFileURL(pageFile).href], { env: environment.env, stdio: ['ignore', 'pipe', 'ignore'] });

const minus = (a, b) => Object.fromEntries(Object.keys(a).map((kind) => [kind, a[kind] - b[kind]]));

let output = '';
child.stdout.on('data', (chunk) => (output += chunk));
const printed = (text) => new Promise((done, fail) => {
  const check = () => output.includes(text) && (child.stdout.off('data', check), done());
  child.stdout.on('data', check);
  child.once('exit', () => fail(new Error(`the minimal window ended before it printed "${text}"`)));
  check();
});

try {
  await printed('App mounted successfully');
  const loadedAt = performance.now();
  await sleep(2000);
  const kinds = processKinds(child.pid);
  const idleStart = cpuByKind(kinds);
  await sleep(IDLE_MS);
  const idle = minus(cpuByKind(kinds), idleStart);
  // the burst's count starts half a second early; the idle rate takes that half second out again
  await sleep(loadedAt + BURST_AFTER_MS - 500 - performance.now());
  if (output.includes('title: floor burst')) throw new Error('the burst began before the run could time it');
  const burstStart = cpuByKind(kinds);
  const startedAt = performance.now();
  await printed('title: floor done');
  const burst = minus(cpuByKind(kinds), burstStart);
  const burstMs = performance.now() - startedAt;
  const scale = burstMs / IDLE_MS;
  const perMessageMs = (kind) => ((burst[kind] - idle[kind] * scale) / messages) * 1000;
  console.log(`mode ${mode}; messages: ${messages}, one every ~${GAP_MS} ms; burst ${(burstMs / 1000).toFixed(1)} s; load average ${loadAverage()}`);
  console.log(`CPU per message: window process ${perMessageMs('host').toFixed(2)} ms, web ${perMessageMs('web').toFixed(2)} ms, network ${perMessageMs('network').toFixed(2)} ms`);
} finally {
  const tree = processTree(child.pid);
  child.kill('SIGTERM');
  for (const pid of tree.slice(1)) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* ended with its parent */ }
  }
  environment.cleanup();
}
