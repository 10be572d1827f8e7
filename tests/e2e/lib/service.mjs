// The local service for end-to-end tests: a fresh data folder with the demo
// data, the sign-in codes from its outbox, and direct route calls in the
// service's MessagePack format (for what another user does without a screen).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Packr } from 'msgpackr';
import { accepts, freePort, removeTemporary, waitFor } from './wait.mjs';

export const repoRoot = resolve(import.meta.dirname, '../../..');

const SERVER_CANDIDATES = [
  process.env.KOVA_BUILD && join(process.env.KOVA_BUILD, 'server/kova-server'),
  process.env.KOVA_SERVER,
  join(repoRoot, 'build/server/kova-server'),
].filter(Boolean);

/** The kova-server program, or undefined when none is built. */
export const serverProgram = SERVER_CANDIDATES.find((candidate) => existsSync(candidate));
export const skipReason = serverProgram
  ? false
  : 'kova-server is not built (build it with: cmake --build build --target kova-server)';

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

const kebab = (name) => name.replace(/[A-Z]/g, (letter) => '-' + letter.toLowerCase());

function outbox(data) {
  const file = join(data, 'outbox.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line));
}

/**
 * Starts kova-server with the demo data in a fresh folder; `ui` is a built
 * interface to serve, `port` a fixed port (default: any free one), `mediaPort`
 * the image and video services' port (default: any free one).
 */
export async function startService({ ui, port, mediaPort } = {}) {
  const data = mkdtempSync(join(tmpdir(), 'kova-service-e2e-'));
  port ??= await freePort();
  mediaPort ??= await freePort();
  const uiArgs = ui ? ['--ui', ui] : [];
  let child = await launch([...uiArgs, '--seed', 'demo']);

  /** Runs kova-server on this data folder and port until it accepts connections. */
  async function launch(extra) {
    const args = ['--data', data, '--port', String(port), '--media-port', String(mediaPort), ...extra];
    const started = spawn(serverProgram, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    started.stderr.on('data', (chunk) => (log += chunk));
    await waitFor(async () => {
      if (started.exitCode !== null) throw new Error('kova-server exited: ' + log);
      return existsSync(join(data, 'ca.pem')) && (await accepts(port)) && (await accepts(mediaPort));
    }, 'the local service').catch((error) => {
      started.kill();
      throw error;
    });
    return started;
  }

  async function end(signal) {
    const running = child;
    running.kill(signal);
    await new Promise((done) => (running.exitCode !== null || running.signalCode !== null ? done() : running.once('exit', done)));
  }

  const ca = readFileSync(join(data, 'ca.pem'));
  const codes = (recipient) => outbox(data).filter((entry) => entry.recipient === recipient);

  return {
    origin: `https://127.0.0.1:${port}`,
    /** the image delivery and video services */
    mediaOrigin: `https://127.0.0.1:${mediaPort}`,
    data,
    caFile: join(data, 'ca.pem'),

    /** The newest sign-in code for `recipient` once more than `seen` have arrived. */
    codeFor(recipient, seen = 0) {
      return waitFor(() => codes(recipient).length > seen && codes(recipient).at(-1).code, 'a sign-in code for ' + recipient);
    },

    outboxCount(recipient) {
      return codes(recipient).length;
    },

    /** Calls a route as the holder of `session` and decodes the answer. */
    call(session, route, body = {}) {
      const payload = packr.pack(body);
      return new Promise((done, reject) => {
        const headers = { 'Content-Type': 'application/x-msgpack', 'Content-Length': payload.length };
        if (session) headers.Authorization = 'Bearer ' + session;
        const call = request(
          { host: '127.0.0.1', port, path: '/' + kebab(route), method: 'POST', ca, headers },
          (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => {
              const bytes = Buffer.concat(chunks);
              if (response.statusCode !== 200) reject(new Error(`${route}: ${response.statusCode} ${bytes}`));
              else done(bytes.length ? packr.unpack(bytes) : undefined);
            });
          },
        );
        call.once('error', reject);
        call.end(payload);
      });
    },

    /** Signs a user in through the routes with the code from the outbox; answers the session identifier. */
    async signIn(email) {
      const seen = codes(email).length;
      const { token } = await this.call(undefined, 'requestLoginEmail', { email });
      const code = await this.codeFor(email, seen);
      const { sessionId } = await this.call(undefined, 'attemptOtp', { email, code, token });
      return sessionId;
    },

    /** Kills the service outright and starts it again on the same data and port. */
    async restart() {
      await end('SIGKILL');
      child = await launch(uiArgs);
    },

    async stop() {
      await end('SIGTERM');
      removeTemporary(data);
    },
  };
}
