// The games area's operations on the service: the catalogue, achievements, high scores, players
// and matches, each written into the entity cache as it arrives. A failure is logged with what
// failed and leaves the views with what they had.
import { perApp } from '../core/areaService';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Game, OrbixDifficulty, OrbixMatch, PellomScoreReport } from '../service/records';
import { grantKey } from './achievements';
import type { Frame } from './leaderboardFrames';

export class GamesService {
  constructor(
    private readonly client: ServiceClient,
    private readonly cache: EntityCache,
  ) {}

  /** The program's own games; none when the list failed. */
  async internalGames(): Promise<Game[]> {
    try {
      const games = (await this.client.listGames({ internal: true })).games ?? [];
      for (const game of games) this.cache.games.set(game.id, game);
      return games;
    } catch (error) {
      console.error('Failed to load games:', error);
      return [];
    }
  }

  async loadAchievements(game: number): Promise<void> {
    try {
      for (const achievement of await this.client.listAchievements(game)) this.cache.achievements.set(achievement.id, achievement);
    } catch (error) {
      console.error('Failed to load achievements:', error);
    }
  }

  /** The achievements of the game the signed-in user holds. */
  async loadGrants(game: number): Promise<void> {
    try {
      for (const grant of await this.client.listAchievementGrants({ game })) this.cache.achievementGrants.set(grantKey(grant), grant);
    } catch (error) {
      console.error('Failed to load achievement grants:', error);
    }
  }

  /** A leaderboard's best scores in the time frame, with their players. */
  async loadHighScores(leaderboard: bigint, frame: Frame): Promise<void> {
    try {
      const answer = await this.client.listHighScores({ leaderboard, frameSize: frame === 'all' ? undefined : frame });
      for (const score of answer.scores) this.cache.scores.set(score.id, score);
      for (const user of answer.users) this.cache.users.set(user.id, user);
      for (const entry of answer.leaderboards) this.cache.leaderboards.set(entry.id, entry);
    } catch (error) {
      console.error('Failed to load high scores:', error);
    }
  }

  /** The users the cache does not hold yet. */
  async loadUsers(ids: bigint[]): Promise<void> {
    const missing = [...new Set(ids)].filter((id) => !this.cache.users.has(id));
    if (missing.length === 0) return;
    try {
      for (const user of await this.client.getUsers(missing)) this.cache.users.set(user.id, user);
    } catch (error) {
      console.error('Failed to load users:', error);
    }
  }

  /** Both players of a match, unless the cache holds them; both or neither are kept. */
  async loadPlayers(match: Pick<OrbixMatch, 'X' | 'O'>): Promise<void> {
    if (this.cache.users.has(match.X) && this.cache.users.has(match.O)) return;
    try {
      const users = await this.client.getUsers([match.X, match.O]);
      if (users.length < 2) throw new Error('User missing');
      for (const user of users) this.cache.users.set(user.id, user);
    } catch (error) {
      console.error('Failed to load players:', error);
    }
  }

  /** My unfinished ORBIX matches, those waiting for my move first, with the opponents loaded; none when the list failed. */
  async openMatches(me: bigint): Promise<OrbixMatch[]> {
    try {
      const received = await this.client.listOrbixMatches(false);
      const matches = [...received.filter((m) => m.whoseTurn === me), ...received.filter((m) => m.whoseTurn !== me)];
      await this.loadUsers(matches.map((match) => (match.X === me ? match.O : match.X)));
      return matches;
    } catch (error) {
      console.error('Failed to load matches:', error);
      return [];
    }
  }

  /** A new ORBIX match against the computer: its id, or undefined when it could not start. */
  async startComputerMatch(strength: OrbixDifficulty): Promise<bigint | undefined> {
    try {
      return (await this.client.newAiOrbixMatch(strength)).id;
    } catch (error) {
      console.error('Failed to start match:', error);
      return undefined;
    }
  }

  /** Whether the service took the finished PELLOM round's score. */
  async reportPellomScore(report: PellomScoreReport): Promise<boolean> {
    try {
      await this.client.reportPellomScore(report);
      return true;
    } catch (error) {
      console.error('Failed to report score:', error);
      return false;
    }
  }
}

export const gamesService = perApp((app) => new GamesService(app.connection.client, app.cache));
