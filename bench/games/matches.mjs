// The local service with 1,000 ORBIX matches played at once over loopback by two bot players
// (nova and pixel, friends in the demo): every match is challenged and accepted, pixel listens to
// each match's stream, and both sides play random legal moves, all matches in parallel, until
// every match has ended. Each bot thinks THINK_MS on average (0.5 to 1.5 times it; default 3000)
// before a move, so the load is that of people playing; THINK_MS=0 plays as fast as the service
// answers and measures its throughput. For each move, the time from sending placePiece until
// pixel's stream has the record with it. Prints moves per second and p50/p99 move→stream latency last.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { packr, startBenchService } from '../lib/localService.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const matches = Number(process.env.MATCHES ?? 1000);
const thinkMs = Number(process.env.THINK_MS ?? 3000);
const { call, signIn, openStream, stop } = await startBenchService({
  name: 'matches',
  program: process.env.KOVA_SERVER ?? join(here, '../../build/server/kova-server'),
  port: Number(process.env.PORT ?? 18231),
  streams: matches,
  maxSockets: 32,
  limitMs: 300_000,
});

/** Pixel's stream of one match; `onrecord` hears every match record after the opening one. */
function watch(session, matchId, onrecord) {
  return new Promise((resolve, reject) => {
    const socket = openStream('/listen-for-orbix-plays', session, matchId);
    socket.on('message', (bytes) => {
      const item = packr.unpack(bytes);
      if (item.authenticated) return;
      if (item.board) onrecord(item);
      if (item.turn === 1) resolve(socket);
    });
    socket.on('error', reject);
  });
}

const nova = await signIn('nova@demo.test');
const pixel = await signIn('pixel@demo.test');
const novaId = (await call('/get-current-user', {}, nova)).user.id;
const pixelId = (await call('/get-current-user', {}, pixel)).user.id;

const games = [];
for (let i = 0; i < matches; i++) {
  const proposal = await call('/propose-match', { user: pixelId, game: 1 }, nova);
  games.push({ id: await call('/accept-match-proposal', proposal, pixel), waiting: undefined, done: undefined });
}

const latencies = [];
let moves = 0;
for (let i = 0; i < games.length; i += 100) {
  await Promise.all(games.slice(i, i + 100).map(async (game) => {
    game.socket = await watch(pixel, game.id, (record) => {
      const waiting = game.waiting;
      if (!waiting || (record.turn === waiting.turn && record.whoseTurn !== undefined)) return;
      latencies.push(performance.now() - waiting.sent);
      game.waiting = undefined;
      game.record = record;
      game.next?.();
    });
  }));
}

async function play(game) {
  game.record = { board: '---------0', turn: 1, whoseTurn: novaId };
  while (game.record.whoseTurn !== undefined) {
    const empty = [...game.record.board.slice(0, 9)].flatMap((c, i) => (c === '-' ? [i] : []));
    const square = empty[Math.floor(Math.random() * empty.length)];
    const session = game.record.whoseTurn === novaId ? nova : pixel;
    await new Promise((resolve) => setTimeout(resolve, thinkMs * (0.5 + Math.random())));
    const heard = new Promise((resolve) => (game.next = resolve));
    game.waiting = { turn: game.record.turn, sent: performance.now() };
    await call('/place-piece', { match: game.id, square }, session);
    moves++;
    await heard;
  }
  game.socket.close();
}

const started = performance.now();
await Promise.all(games.map(play));
const seconds = (performance.now() - started) / 1000;
latencies.sort((a, b) => a - b);
const at = (share) => latencies[Math.floor(share * (latencies.length - 1))].toFixed(1);
stop();
console.log(`${matches} matches, ${moves} moves in ${seconds.toFixed(1)} s, thinking ${thinkMs} ms on average`);
console.log(`moves/s ${(moves / seconds).toFixed(0)}; move to stream p50 ${at(0.5)} ms, p99 ${at(0.99)} ms (goal p99 <= 20 ms)`);
