// Achievements as the list shows them, and the key each grant is kept under.
import type { Achievement, AchievementGrant } from '../service/records';

/**
 * Grants carry no id of their own: one per achievement and user, so that pair is the key
 * (achievement × 2^64 + user, unique for every pair of 64-bit ids).
 */
export function grantKey(grant: Pick<AchievementGrant, 'achievement' | 'user'>): bigint {
  return (grant.achievement << 64n) + BigInt.asUintN(64, grant.user);
}

/** The achievements of a game, fewest points first. */
export function achievementsOfGame(achievements: Iterable<Achievement>, game: number): Achievement[] {
  return [...achievements].filter((achievement) => achievement.game === game).sort((a, b) => a.points - b.points);
}
