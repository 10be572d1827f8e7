// Pellom, a small arcade game: steer the pellet with the arrow keys (or WASD), collect bits (1
// point) and the rarer bytes (8 points, gone after 4 s), and keep clear of the bugs that bounce
// around the arena, one more every 8 s. Touching a bug ends the game.
export const ARENA = { width: 480, height: 360 };

const PLAYER_RADIUS = 10;
const PLAYER_SPEED = 0.22; // pixels per millisecond
const BUG_RADIUS = 9;
const BUG_SPEED = 0.12;
const BIT_SIZE = 8;
const BYTE_SIZE = 14;
const BYTE_LIFETIME_MS = 4000;
const BUG_EVERY_MS = 8000;
const BYTE_EVERY_MS = 5000;
const BITS_ON_BOARD = 3;

export interface Point {
  x: number;
  y: number;
}
export interface Bug extends Point {
  dx: number;
  dy: number;
}
export interface Byte extends Point {
  bornMs: number;
}
export interface Input {
  left: boolean;
  right: boolean;
  up: boolean;
  down: boolean;
}

export interface PellomState {
  player: Point;
  bits: Point[];
  bytes: Byte[];
  bugs: Bug[];
  bitsTaken: number;
  bytesTaken: number;
  elapsedMs: number;
  over: boolean;
  random: () => number;
}

/** A seeded random source (mulberry32), so a game can be replayed in tests. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function score(state: Pick<PellomState, 'bitsTaken' | 'bytesTaken'>): number {
  return state.bitsTaken + 8 * state.bytesTaken;
}

function spot(random: () => number, margin: number): Point {
  return { x: margin + random() * (ARENA.width - 2 * margin), y: margin + random() * (ARENA.height - 2 * margin) };
}

function newBug(random: () => number, player: Point): Bug {
  let at = spot(random, 20);
  // never on top of the player
  while (Math.hypot(at.x - player.x, at.y - player.y) < 120) at = spot(random, 20);
  const angle = random() * Math.PI * 2;
  return { ...at, dx: Math.cos(angle) * BUG_SPEED, dy: Math.sin(angle) * BUG_SPEED };
}

export function newGame(random: () => number = Math.random): PellomState {
  const player = { x: ARENA.width / 2, y: ARENA.height / 2 };
  return {
    player,
    bits: Array.from({ length: BITS_ON_BOARD }, () => spot(random, 16)),
    bytes: [],
    bugs: [newBug(random, player)],
    bitsTaken: 0,
    bytesTaken: 0,
    elapsedMs: 0,
    over: false,
    random,
  };
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const touches = (a: Point, b: Point, reach: number) => Math.hypot(a.x - b.x, a.y - b.y) < reach;

function movePlayer(state: PellomState, input: Input, dt: number): void {
  const dx = Number(input.right) - Number(input.left);
  const dy = Number(input.down) - Number(input.up);
  const length = Math.hypot(dx, dy) || 1;
  state.player.x = clamp(state.player.x + (dx / length) * PLAYER_SPEED * dt, PLAYER_RADIUS, ARENA.width - PLAYER_RADIUS);
  state.player.y = clamp(state.player.y + (dy / length) * PLAYER_SPEED * dt, PLAYER_RADIUS, ARENA.height - PLAYER_RADIUS);
}

function moveBugs(state: PellomState, dt: number): void {
  for (const bug of state.bugs) {
    bug.x += bug.dx * dt;
    bug.y += bug.dy * dt;
    if (bug.x < BUG_RADIUS || bug.x > ARENA.width - BUG_RADIUS) bug.dx = -bug.dx;
    if (bug.y < BUG_RADIUS || bug.y > ARENA.height - BUG_RADIUS) bug.dy = -bug.dy;
    bug.x = clamp(bug.x, BUG_RADIUS, ARENA.width - BUG_RADIUS);
    bug.y = clamp(bug.y, BUG_RADIUS, ARENA.height - BUG_RADIUS);
  }
}

function collect(state: PellomState): void {
  const before = state.bits.length;
  state.bits = state.bits.filter((bit) => !touches(bit, state.player, PLAYER_RADIUS + BIT_SIZE / 2));
  state.bitsTaken += before - state.bits.length;
  while (state.bits.length < BITS_ON_BOARD) state.bits.push(spot(state.random, 16));
  const kept: Byte[] = [];
  for (const byte of state.bytes) {
    if (touches(byte, state.player, PLAYER_RADIUS + BYTE_SIZE / 2)) state.bytesTaken += 1;
    else if (state.elapsedMs - byte.bornMs < BYTE_LIFETIME_MS) kept.push(byte);
  }
  state.bytes = kept;
}

/** Advances the game by `dt` milliseconds (at most 50 at a time, so a slow frame cannot skip a bug). */
export function step(state: PellomState, input: Input, dt: number): void {
  if (state.over) return;
  for (let left = dt; left > 0; left -= 50) {
    const slice = Math.min(50, left);
    const previous = state.elapsedMs;
    state.elapsedMs += slice;
    if (Math.floor(state.elapsedMs / BUG_EVERY_MS) > Math.floor(previous / BUG_EVERY_MS)) state.bugs.push(newBug(state.random, state.player));
    if (Math.floor(state.elapsedMs / BYTE_EVERY_MS) > Math.floor(previous / BYTE_EVERY_MS)) {
      state.bytes.push({ ...spot(state.random, 20), bornMs: state.elapsedMs });
    }
    movePlayer(state, input, slice);
    moveBugs(state, slice);
    collect(state);
    if (state.bugs.some((bug) => touches(bug, state.player, PLAYER_RADIUS + BUG_RADIUS))) {
      state.over = true;
      return;
    }
  }
}

export const SIZES = { PLAYER_RADIUS, BUG_RADIUS, BIT_SIZE, BYTE_SIZE };
