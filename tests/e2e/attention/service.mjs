// The local service for the attention end-to-end tests: a fresh data folder with the demo data on a
// port in 18400-18499, the sign-in codes from its outbox, and direct route calls in the service's
// MessagePack format (for what the other user does without a screen of its own).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Packr } from 'msgpackr';
import { serverProgram } from '../ui/harness.mjs';

const FIRST_PORT = 18400;
const PORT_COUNT = 100;

const packr = new Packr({
  useRecords: false,
  mapsAsObjects: true,
  int64AsType: 'bigint',
  moreTypes: false,
  useTimestamp32: false,
  useFloat32: 0,
  largeBigIntToFloat: false,
  variableMapSize: false,
});

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export async function waitFor(check, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const value = await check();
    if (value) return value;
    await sleep(100);
  }
  throw new Error('Timed out waiting for ' + what);
}

function portIsFree(port) {
  return new Promise((done) => {
    const probe = createServer();
    probe.once('error', () => done(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => done(true)));
  });
}

async function freePort() {
  const start = Math.floor(Math.random() * PORT_COUNT);
  for (let offset = 0; offset < PORT_COUNT; offset++) {
    const port = FIRST_PORT + ((start + offset) % PORT_COUNT);
    if (await portIsFree(port)) return port;
  }
  throw new Error(`No free port in ${FIRST_PORT}-${FIRST_PORT + PORT_COUNT - 1}`);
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

function outbox(data) {
  const file = join(data, 'outbox.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line));
}

const kebab = (name) => name.replace(/[A-Z]/g, (letter) => '-' + letter.toLowerCase());

/** Starts kova-server with the demo data, serving the built interface from `uiDir`. */
export async function startService(uiDir) {
  const data = mkdtempSync(join(tmpdir(), 'kova-attention-e2e-'));
  const port = await freePort();
  const child = spawn(serverProgram, ['--data', data, '--port', String(port), '--ui', uiDir, '--seed', 'demo'], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (chunk) => (log += chunk));
  await waitFor(async () => {
    if (child.exitCode !== null) throw new Error('kova-server exited: ' + log);
    return existsSync(join(data, 'ca.pem')) && (await accepts(port));
  }, 'the local service').catch((error) => {
    child.kill();
    throw error;
  });
  const ca = readFileSync(join(data, 'ca.pem'));

  return {
    origin: `https://127.0.0.1:${port}`,

    /** The newest sign-in code for `recipient` once more than `seen` have arrived. */
    codeFor(recipient, seen = 0) {
      return waitFor(() => {
        const codes = outbox(data).filter((entry) => entry.recipient === recipient);
        return codes.length > seen && codes.at(-1).code;
      }, 'a sign-in code for ' + recipient);
    },

    codeCount(recipient) {
      return outbox(data).filter((entry) => entry.recipient === recipient).length;
    },

    /** Calls a route as the holder of `session` and decodes the answer. */
    call(session, route, body = {}) {
      const payload = packr.pack(body);
      return new Promise((resolve, reject) => {
        const call = request(
          {
            host: '127.0.0.1',
            port,
            path: '/' + kebab(route),
            method: 'POST',
            ca,
            headers: {
              'Content-Type': 'application/x-msgpack',
              Authorization: 'Bearer ' + session,
              'Content-Length': payload.length,
            },
          },
          (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => {
              const bytes = Buffer.concat(chunks);
              if (response.statusCode !== 200) reject(new Error(`${route}: ${response.statusCode} ${bytes}`));
              else resolve(bytes.length ? packr.unpack(bytes) : undefined);
            });
          },
        );
        call.once('error', reject);
        call.end(payload);
      });
    },

    async stop() {
      child.kill('SIGTERM');
      await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
      rmSync(data, { recursive: true, force: true });
    },
  };
}
