import { describe, expect, it } from 'vitest';
import type { Achievement } from '../service/records';
import { achievementsOfGame, grantKey } from './achievements';

function achievement(id: bigint, points: number, game = 1): Achievement {
  return { id, points, game, name: `a${id}`, icon: '🏆', created: new Date(0) };
}

describe('achievements', () => {
  it('lists a game’s achievements fewest points first', () => {
    const list = [achievement(1n, 10), achievement(2n, 5), achievement(3n, 50), achievement(4n, 1, 2)];
    expect(achievementsOfGame(list, 1).map((a) => a.points)).toEqual([5, 10, 50]);
  });

  it('keeps one grant per achievement and user, so no grant overwrites another', () => {
    const keys = [
      grantKey({ achievement: 1n, user: 7n }),
      grantKey({ achievement: 1n, user: 8n }),
      grantKey({ achievement: 2n, user: 7n }),
      grantKey({ achievement: 7n, user: 1n }),
      grantKey({ achievement: 1n, user: 2n ** 63n - 1n }),
    ];
    expect(new Set(keys).size).toBe(keys.length);
    expect(grantKey({ achievement: 1n, user: 7n })).toBe(keys[0]);
  });
});
