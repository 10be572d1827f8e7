// What one service call costs the desktop program: the real program under Xvfb against the local
// service, its page making N calls one after another through the host's HTTP plug-in, exactly as
// the interface's service client does (a small msgpack body carried in the fetch message, the
// answer read over a page channel). Prints wall time per call (median) and the CPU per call of the
// host, web and network processes, minus an idle stretch of the same length measured just before.
// Given host binaries after the count, the runs take turns between them (A, B, A, B …) on one service.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/service_calls.mjs [calls] [rounds] [kova-desktop …]
import { execFileSync } from 'node:child_process';
import { Packr } from 'msgpackr';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { sleep } from '../../tests/e2e/lib/wait.mjs';
import { HostSession, hostBinary, serviceEnvironment, waitFor } from '../../tests/e2e/host/harness.mjs';
import { cpuByKind, loadAverage, median, processKinds } from '../lib/processes.mjs';

const calls = Number(process.argv[2] ?? 200);
const rounds = Number(process.argv[3] ?? 3);
const binaries = process.argv.length > 4 ? process.argv.slice(4) : [hostBinary];

// The page's side: `calls` POSTs of trackPostView (one of Hot's posts), each read to its end.
const CALLS = (origin, count, body) => `async () => {
  const host = window.__KOVA__;
  const body = '${body}';
  const times = [];
  for (let i = 0; i < ${count}; i++) {
    const started = performance.now();
    const config = { method: 'POST', url: '${origin}/track-post-view', headers: [['Content-Type', 'application/x-msgpack']] };
    const rid = await host.invoke('plugin:http|fetch', { clientConfig: config, body: { base64: body } });
    const head = await host.invoke('plugin:http|fetch_send', { rid });
    if (head.status !== 200) throw new Error('status ' + head.status);
    await new Promise((done, fail) => {
      const channel = new host.Channel((message) => {
        if (message.byteLength > 0 && message[message.byteLength - 1] === 1) done();
      });
      host.invoke('plugin:http|fetch_read_body', { rid, streamChannel: channel }).catch(fail);
    });
    times.push(performance.now() - started);
  }
  return times;
}`;

function programProcesses(session) {
  const [host] = execFileSync('pgrep', ['-P', String(session.driver.pid)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
  return processKinds(host);
}

async function run(service, binary, body) {
  const environment = serviceEnvironment(service);
  const session = await HostSession.start(environment, binary);
  try {
    await waitFor(() => session.execute('return !!window.__KOVA__').catch(() => false), 'the page');
    await sleep(3000);  // start-up settles
    const kinds = programProcesses(session);
    await session.evaluate(CALLS(service.origin, 5, body));  // warm: the first call opens a connection
    const idleStart = cpuByKind(kinds);
    const idleFrom = performance.now();
    await sleep(2000);
    const idleMs = performance.now() - idleFrom;
    const idle = cpuByKind(kinds);
    const before = cpuByKind(kinds);
    const from = performance.now();
    const times = await session.evaluate(CALLS(service.origin, calls, body));
    const runMs = performance.now() - from;
    const after = cpuByKind(kinds);
    const perCall = {};
    for (const kind of Object.keys(kinds)) {
      const idleRate = (idle[kind] - idleStart[kind]) / idleMs;
      perCall[kind] = ((after[kind] - before[kind]) - idleRate * runMs) * 1000 / calls;
    }
    return { wall: median(times), ...perCall };
  } finally {
    await session.close();
    environment.cleanup();
  }
}

const service = await startService();
const { posts } = await service.call(undefined, 'listHotPosts', {});
const body = Buffer.from(new Packr({ useRecords: false, int64AsType: 'bigint' }).pack({ post: posts[0].id })).toString('base64');
const results = binaries.map(() => []);
try {
  for (let round = 1; round <= rounds; round++) {
    for (const [i, binary] of binaries.entries()) results[i].push(await run(service, binary, body));
    console.log(`round ${round}/${rounds} done, load average ${loadAverage()}`);
  }
} finally {
  await service.stop();
}
for (const [i, binary] of binaries.entries()) {
  const m = (key) => median(results[i].map((r) => r[key])).toFixed(2);
  console.log(`${binary}: ${calls} calls; per call wall ${m('wall')} ms, CPU host ${m('host')} ms, web ${m('web')} ms, network ${m('network')} ms`);
}
