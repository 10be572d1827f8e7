import { describe, expect, it } from 'vitest';
import { ARENA, newGame, score, seededRandom, step, type Input } from './pellomGame';

const still: Input = { left: false, right: false, up: false, down: false };

describe('Pellom', () => {
  it('counts a bit as 1 and a byte as 8, and replaces a collected bit', () => {
    const game = newGame(seededRandom(1));
    game.bugs = [];
    game.bits[0] = { x: game.player.x + 5, y: game.player.y };
    game.bytes = [{ x: game.player.x, y: game.player.y + 5, bornMs: 0 }];
    step(game, still, 16);
    expect([game.bitsTaken, game.bytesTaken, score(game)]).toEqual([1, 1, 9]);
    expect(game.bits).toHaveLength(3);
  });

  it('lets an uncollected byte vanish after 4 s', () => {
    const game = newGame(seededRandom(2));
    game.bugs = [];
    game.bytes = [{ x: 5, y: 5, bornMs: 0 }];
    game.bits = [];
    step(game, still, 4000);
    expect(game.bytes.every((byte) => byte.bornMs > 0)).toBe(true);
    expect(game.bytesTaken).toBe(0);
  });

  it('ends when a bug touches the pellet and then stands still', () => {
    const game = newGame(seededRandom(3));
    game.bugs = [{ x: game.player.x + 40, y: game.player.y, dx: -0.12, dy: 0 }];
    step(game, still, 1000);
    expect(game.over).toBe(true);
    const elapsed = game.elapsedMs;
    step(game, still, 1000);
    expect(game.elapsedMs).toBe(elapsed);
  });

  it('keeps the pellet inside the arena and adds a bug every 8 s', () => {
    const game = newGame(seededRandom(4));
    game.bugs = [];
    step(game, { ...still, right: true, down: true }, 7990);
    expect(game.player.x).toBeLessThanOrEqual(ARENA.width);
    expect(game.player.y).toBeLessThanOrEqual(ARENA.height);
    expect(game.bugs).toHaveLength(0);
    step(game, still, 20);
    expect(game.bugs).toHaveLength(1);
  });
});
