import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { OrbixMatch, User } from '../service/records';
import { GamesService } from './gamesService';

const user = (id: bigint) => ({ id, username: `u${id}` }) as User;
const match = (id: bigint, X: bigint, O: bigint, whoseTurn: bigint) => ({ id, X, O, whoseTurn }) as OrbixMatch;

function setup(routes: Record<string, (...args: never[]) => Promise<unknown>>) {
  const cache = createEntityCache();
  const client = Object.fromEntries(Object.entries(routes).map(([name, route]) => [name, vi.fn(route)]));
  return { cache, client, games: new GamesService(client as unknown as ServiceClient, cache) };
}

const fail = async () => {
  throw new Error('Bad Gateway');
};

afterEach(() => vi.restoreAllMocks());

describe('GamesService', () => {
  it('asks only for the users the cache lacks, each once', async () => {
    const { cache, client, games } = setup({ getUsers: async (ids: bigint[]) => ids.map(user) });
    cache.users.set(1n, user(1n));
    await games.loadUsers([1n, 2n, 2n, 3n]);
    await games.loadUsers([1n, 2n]);
    expect(client.getUsers.mock.calls).toEqual([[[2n, 3n]]]);
    expect(cache.users.has(3n)).toBe(true);
  });

  it("a match's players are kept both or not at all", async () => {
    const { cache, games } = setup({ getUsers: async () => [user(1n)] });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await games.loadPlayers({ X: 1n, O: 2n });
    expect(cache.users.has(1n)).toBe(false);
    expect(errors).toHaveBeenCalledWith('Failed to load players:', new Error('User missing'));
  });

  it('lists my open matches, those waiting for my move first, with their opponents', async () => {
    const received = [match(1n, 5n, 6n, 6n), match(2n, 7n, 5n, 5n), match(3n, 5n, 8n, 5n)];
    const { cache, games } = setup({ listOrbixMatches: async () => received, getUsers: async (ids: bigint[]) => ids.map(user) });
    expect((await games.openMatches(5n)).map((m) => m.id)).toEqual([2n, 3n, 1n]);
    expect([6n, 7n, 8n].every((id) => cache.users.has(id))).toBe(true);
  });

  it.each([
    ['the games', (games: GamesService) => games.internalGames(), [], 'Failed to load games:'],
    ['the open matches', (games: GamesService) => games.openMatches(5n), [], 'Failed to load matches:'],
    ['a computer match', (games: GamesService) => games.startComputerMatch('hard'), undefined, 'Failed to start match:'],
    ['a score report', (games: GamesService) => games.reportPellomScore({ score: 3 } as never), false, 'Failed to report score:'],
    ['achievements', (games: GamesService) => games.loadAchievements(1), undefined, 'Failed to load achievements:'],
    ['achievement grants', (games: GamesService) => games.loadGrants(1), undefined, 'Failed to load achievement grants:'],
    ['high scores', (games: GamesService) => games.loadHighScores(4n, 'week'), undefined, 'Failed to load high scores:'],
  ] as const)('%s failing answers %j and logs "%s"', async (_name, act, answer, text) => {
    const routes = ['listGames', 'listOrbixMatches', 'newAiOrbixMatch', 'reportPellomScore', 'listAchievements', 'listAchievementGrants', 'listHighScores'];
    const { games } = setup(Object.fromEntries(routes.map((route) => [route, fail])));
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await act(games)).toEqual(answer);
    expect(errors).toHaveBeenCalledWith(text, expect.any(Error));
  });

  it('a leaderboard of all time asks without a frame, and keeps scores, players and the board', async () => {
    const answer = { scores: [{ id: 9n, user: 2n, leaderboard: 4n }], users: [user(2n)], leaderboards: [{ id: 4n }] };
    const { cache, client, games } = setup({ listHighScores: async () => answer });
    await games.loadHighScores(4n, 'all');
    expect(client.listHighScores).toHaveBeenCalledWith({ leaderboard: 4n, frameSize: undefined });
    expect([cache.scores.has(9n), cache.users.has(2n), cache.leaderboards.has(4n)]).toEqual([true, true, true]);
  });
});
