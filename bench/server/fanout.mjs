// Stream fan-out of the local service: one user holds 1,000 open chat-event
// streams; another sends messages into their direct chat. For each send, the
// time from the request until the last of the 1,000 listeners has the "new"
// event. Prints p50 and p99 last. Loopback only, bounded in count and time.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Packr } from 'msgpackr';
import WebSocket from 'ws';

const here = dirname(fileURLToPath(import.meta.url));
const serverPath = process.env.KOVA_SERVER ?? join(here, '../../build-server/server/kova-server');
const port = Number(process.env.PORT ?? 18211);
const listeners = Number(process.env.LISTENERS ?? 1000);
const sends = Number(process.env.SENDS ?? 200);
const packr = new Packr({ useRecords: false, int64AsType: 'bigint', moreTypes: false });

const data = mkdtempSync(join(tmpdir(), 'kova-fanout-'));
// Every listener is the same user's, and they number more than the default caps allow.
const caps = ['--max-connections', String(listeners + 64), '--max-streams-per-session', String(listeners),
  '--max-streams-per-user', String(listeners)];
const server = spawn(serverPath, ['--data', data, '--port', String(port), '--seed', 'demo', ...caps], { stdio: ['ignore', 'pipe', 'inherit'] });
const stop = () => { server.kill('SIGTERM'); rmSync(data, { recursive: true, force: true }); };
const deadline = setTimeout(() => { console.error('fan-out benchmark timed out'); stop(); process.exit(1); }, 180_000);

await new Promise((resolve) => server.stdout.on('data', (chunk) => { if (String(chunk).includes('listening')) resolve(); }));
const ca = readFileSync(join(data, 'ca.pem'));
const agent = new (await import('node:https')).Agent({ ca, keepAlive: true, maxSockets: 4 });

function call(path, value, session) {
  const body = packr.pack(value);
  const headers = { 'Content-Type': 'application/x-msgpack', 'Content-Length': body.length };
  if (session) headers.Authorization = `Bearer ${session}`;
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method: 'POST', agent, headers, servername: 'localhost' }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        if (res.statusCode !== 200) return reject(new Error(`${path}: ${res.statusCode}`));
        const bytes = Buffer.concat(chunks);
        resolve(bytes.length ? packr.unpack(bytes) : undefined);
      });
    });
    req.on('error', reject);
    req.end(body);
  });
}

function lastCode() {
  const lines = readFileSync(join(data, 'outbox.jsonl'), 'utf8').trim().split('\n');
  return JSON.parse(lines.at(-1)).code;
}

async function signIn(email) {
  const { token } = await call('/request-login-email', { email });
  const { sessionId } = await call('/attempt-otp', { code: lastCode(), email, token });
  return sessionId;
}

function listen(session) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(`wss://127.0.0.1:${port}/listen-for-chat-messages`, { ca, servername: 'localhost' });
    socket.binaryType = 'nodebuffer';
    socket.on('open', () => socket.send(packr.pack({ auth: `Bearer ${session}`, request: {} })));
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
agent.destroy();
clearTimeout(deadline);
stop();
latencies.sort((a, b) => a - b);
const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
console.log(`listeners: ${listeners}, sends: ${sends}`);
console.log(`fan-out p50: ${at(0.5).toFixed(2)} ms`);
console.log(`fan-out p99: ${at(0.99).toFixed(2)} ms`);
