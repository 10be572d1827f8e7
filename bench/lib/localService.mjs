// A local service for a benchmark: started on its own data folder with the demo data and the caps
// the benchmark needs, with a MessagePack route client, sign-in through the outbox and the stream
// opener. `stop` ends it and removes its data.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { Agent, request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Packr } from 'msgpackr';
import WebSocket from 'ws';

export const packr = new Packr({ useRecords: false, int64AsType: 'bigint', moreTypes: false });

/**
 * Starts `program` on `port`; `streams` is how many streams one user will hold (the caps are
 * raised to fit), `maxSockets` the HTTP client's parallel connections, `limitMs` the benchmark's
 * time limit (the process ends with an error after it).
 */
export async function startBenchService({ name, program, port, streams, maxSockets, limitMs }) {
  const data = mkdtempSync(join(tmpdir(), `kova-${name}-`));
  const caps = ['--max-connections', String(streams + 64), '--max-streams-per-session', String(streams),
    '--max-streams-per-user', String(streams)];
  const server = spawn(program, ['--data', data, '--port', String(port), '--seed', 'demo', ...caps], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let agent;
  const stop = () => {
    clearTimeout(deadline);
    agent?.destroy();
    server.kill('SIGTERM');
    rmSync(data, { recursive: true, force: true });
  };
  const deadline = setTimeout(() => {
    console.error(`${name} benchmark timed out`);
    stop();
    process.exit(1);
  }, limitMs);

  await new Promise((resolve) => server.stdout.on('data', (chunk) => { if (String(chunk).includes('listening')) resolve(); }));
  const ca = readFileSync(join(data, 'ca.pem'));
  agent = new Agent({ ca, keepAlive: true, maxSockets });

  function call(path, value, session) {
    const body = packr.pack(value);
    const headers = { 'Content-Type': 'application/x-msgpack', 'Content-Length': body.length };
    if (session) headers.Authorization = `Bearer ${session}`;
    return new Promise((resolve, reject) => {
      const req = request({ host: '127.0.0.1', port, path, method: 'POST', agent, headers, servername: 'localhost' }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          if (res.statusCode !== 200) return reject(new Error(`${path}: ${res.statusCode} ${res.statusMessage}`));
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

  const openStream = (path, session, streamRequest) => openStreamAt({ port, ca }, path, session, streamRequest);
  return { call, signIn, openStream, stop, port, ca, pid: server.pid };
}

/** A stream socket on `path` of the service at `port`, its opening frame sent; frames arrive as Buffers. */
export function openStreamAt({ port, ca }, path, session, streamRequest) {
  const socket = new WebSocket(`wss://127.0.0.1:${port}${path}`, { ca, servername: 'localhost' });
  socket.binaryType = 'nodebuffer';
  socket.on('open', () => socket.send(packr.pack({ auth: `Bearer ${session}`, request: streamRequest })));
  return socket;
}
