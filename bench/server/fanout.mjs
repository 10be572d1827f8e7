// Stream fan-out of the local service: one user holds 1,000 open chat-event
// streams; another sends messages into their direct chat. For each send, the
// time from the request until the last of the 1,000 listeners has the "new"
// event. Prints p50 and p99 last. Loopback only, bounded in count and time.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { packr, startBenchService } from '../lib/localService.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const listeners = Number(process.env.LISTENERS ?? 1000);
const sends = Number(process.env.SENDS ?? 200);
// Every listener is the same user's, and they number more than the default caps allow.
const { call, signIn, openStream, stop } = await startBenchService({
  name: 'fan-out',
  program: process.env.KOVA_SERVER ?? join(here, '../../build/server/kova-server'),
  port: Number(process.env.PORT ?? 18211),
  streams: listeners,
  maxSockets: 4,
  limitMs: 180_000,
});

function listen(session) {
  return new Promise((resolve, reject) => {
    const socket = openStream('/listen-for-chat-messages', session, {});
    socket.once('message', () => resolve(socket));
    socket.on('error', reject);
  });
}

const nova = await signIn('nova@demo.test');
const pixel = await signIn('pixel@demo.test');
const pixelUser = (await call('/get-current-user', {}, pixel)).user;
const chat = (await call('/create-chat', pixelUser.id, nova)).id;

const sockets = [];
for (let i = 0; i < listeners; i += 50) {
  sockets.push(...await Promise.all(Array.from({ length: Math.min(50, listeners - i) }, () => listen(pixel))));
}

let pending = null;
for (const socket of sockets) {
  // The listeners share one process with the sender; matching the frame's bytes
  // instead of decoding each copy keeps the client from dominating the figure.
  socket.on('message', (bytes) => {
    if (!pending || !bytes.includes(pending.marker)) return;
    if (++pending.received === listeners) pending.resolve(performance.now());
  });
}

// One decoded check that the frames are the profile's "new" events.
const checked = new Promise((resolve) => sockets[0].once('message', (bytes) => resolve(packr.unpack(bytes))));
await call('/send-chat-message', { chat, content: 'warm-up' }, nova);
const sample = await checked;
if (sample.type !== 'new' || sample.chatId !== chat) throw new Error('unexpected chat event');

const latencies = [];
for (let i = 0; i < sends; i++) {
  const content = `fan-out ${i}`;
  const done = new Promise((resolve) => { pending = { content, marker: Buffer.from(content), received: 0, resolve }; });
  const started = performance.now();
  await call('/send-chat-message', { chat, content }, nova);
  latencies.push((await done) - started);
}

for (const socket of sockets) socket.terminate();
stop();
latencies.sort((a, b) => a - b);
const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
console.log(`listeners: ${listeners}, sends: ${sends}`);
console.log(`fan-out p50: ${at(0.5).toFixed(2)} ms`);
console.log(`fan-out p99: ${at(0.99).toFixed(2)} ms`);
