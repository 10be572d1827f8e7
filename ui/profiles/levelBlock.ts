// What the level block of a profile card shows for some points: the level, how far it is to the
// next one and how many points are still to go. The last level has no next one: it shows full
// and nothing to go.
import { getProgressToNextLevel, levelForPoints, MAX_LEVEL, pointsToNextLevel } from '../service/levels';

export interface LevelBlock {
  level: number;
  /** 0 to 99; 100 at the last level */
  progress: number;
  /** undefined at the last level */
  nextLevel: number | undefined;
  pointsToGo: bigint;
}

export function levelBlock(points: bigint): LevelBlock {
  const level = levelForPoints(points < 0n ? 0n : points);
  if (level >= MAX_LEVEL) return { level, progress: 100, nextLevel: undefined, pointsToGo: 0n };
  return {
    level,
    progress: getProgressToNextLevel(points < 0n ? 0n : points),
    nextLevel: level + 1,
    pointsToGo: pointsToNextLevel(points < 0n ? 0n : points, level),
  };
}
