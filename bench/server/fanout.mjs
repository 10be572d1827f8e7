// Stream fan-out of the local service: one user holds 1,000 open chat-event streams; another
// sends messages into their direct chat. For each send, the time from the request until the last
// of the 1,000 listeners has the "new" event, and the service's CPU time per send.
//
// The listeners are spread over CLIENTS processes (default 4) so that the client's own work of
// receiving 1,000 frames is shared by several cores' worth of processes; CLIENTS=1 runs them all in
// one process, as the first version of this benchmark did — comparing the two separates the
// client's cost from the service's. Each listener process reports, per send, the wall-clock time
// its last socket had the frame; the sender takes the latest of them. Prints p50 and p99 last.
// Loopback only, bounded in count and time.
import { fork } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openStreamAt, packr, startBenchService } from '../lib/localService.mjs';
import { cpuSeconds } from '../lib/processes.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const now = () => performance.timeOrigin + performance.now();

if (process.argv[2] === 'listener') await runListeners();
else await runSender();

/** A listener process: opens its share of the streams, then reports when all of them had each send. */
async function runListeners() {
  const { port, ca, session, count } = await new Promise((resolve) => process.once('message', resolve));
  const service = { port, ca: Buffer.from(ca, 'base64') };
  const sockets = [];
  for (let i = 0; i < count; i += 50) {
    sockets.push(...await Promise.all(Array.from({ length: Math.min(50, count - i) }, () => listen(service, session))));
  }
  const received = new Map();
  for (const socket of sockets) {
    // Matching the frame's bytes instead of decoding each copy keeps the client's share small.
    socket.on('message', (bytes) => {
      const match = /fan-out (\d+)/.exec(bytes.toString('latin1'));
      if (!match) return;
      const send = Number(match[1]);
      const got = (received.get(send) ?? 0) + 1;
      received.set(send, got);
      if (got === count) process.send({ send, at: now() });
    });
  }
  process.on('message', (message) => {
    if (message !== 'stop') return;
    for (const socket of sockets) socket.terminate();
    process.exit(0);
  });
  process.send('ready');
}

function listen(service, session) {
  return new Promise((resolve, reject) => {
    const socket = openStreamAt(service, '/listen-for-chat-messages', session, {});
    socket.once('message', () => resolve(socket));
    socket.on('error', reject);
  });
}

async function runSender() {
  const listeners = Number(process.env.LISTENERS ?? 1000);
  const sends = Number(process.env.SENDS ?? 200);
  const clients = Math.max(1, Number(process.env.CLIENTS ?? 4));
  // Every listener is the same user's, and they number more than the default caps allow.
  const service = await startBenchService({
    name: 'fan-out',
    program: process.env.KOVA_SERVER ?? join(here, '../../build/server/kova-server'),
    port: Number(process.env.PORT ?? 18211),
    streams: listeners + 1,
    maxSockets: 4,
    limitMs: 240_000,
  });
  const { call, signIn, stop } = service;

  const nova = await signIn('nova@demo.test');
  const pixel = await signIn('pixel@demo.test');
  const pixelUser = (await call('/get-current-user', {}, pixel)).user;
  const chat = (await call('/create-chat', pixelUser.id, nova)).id;

  // One decoded check that the frames are the profile's "new" events.
  const probe = await listen(service, pixel);
  const checked = new Promise((resolve) => probe.once('message', (bytes) => resolve(packr.unpack(bytes))));
  await call('/send-chat-message', { chat, content: 'warm-up' }, nova);
  const sample = await checked;
  probe.terminate();
  if (sample.type !== 'new' || sample.chatId !== chat) throw new Error('unexpected chat event');

  const arrivals = new Map();
  const workers = await Promise.all(Array.from({ length: clients }, (_, i) => {
    const count = Math.floor(listeners / clients) + (i < listeners % clients ? 1 : 0);
    const worker = fork(fileURLToPath(import.meta.url), ['listener']);
    worker.on('message', (message) => {
      if (message === 'ready') return;
      const entry = arrivals.get(message.send);
      entry.latest = Math.max(entry.latest, message.at);
      if (++entry.reports === clients) entry.resolve(entry.latest);
    });
    worker.send({ port: service.port, ca: service.ca.toString('base64'), session: pixel, count });
    return new Promise((resolve) => worker.once('message', () => resolve(worker)));
  }));

  const latencies = [];
  const cpuBefore = cpuSeconds(service.pid);
  for (let i = 0; i < sends; i++) {
    const done = new Promise((resolve) => arrivals.set(i, { latest: 0, reports: 0, resolve }));
    const started = now();
    await call('/send-chat-message', { chat, content: `fan-out ${i}` }, nova);
    latencies.push((await done) - started);
  }
  const cpuPerSend = ((cpuSeconds(service.pid) - cpuBefore) / sends) * 1000;

  for (const worker of workers) worker.send('stop');
  stop();
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  console.log(`listeners: ${listeners} in ${clients} client process(es), sends: ${sends}`);
  console.log(`service CPU per send: ${cpuPerSend.toFixed(2)} ms`);
  console.log(`fan-out p50: ${at(0.5).toFixed(2)} ms`);
  console.log(`fan-out p99: ${at(0.99).toFixed(2)} ms`);
}
