// How an oversized picture is shrunk: the sizes and qualities tried in turn. The first attempt
// scales both sides by √(1 / 1.5r), r being how many times the file exceeds the limit, at quality
// 0.9; while the result is still too large the quality drops by 0.2 down to 0.3, then the sides
// shrink by a quarter with the quality back at 0.8. At most 20 attempts.
import { IMAGE_SIZE_LIMIT } from './limits';

export interface Attempt {
  width: number;
  height: number;
  quality: number;
}

export const MAX_ATTEMPTS = 20;
export const FIRST_QUALITY = 0.9;

export function firstAttempt(width: number, height: number, fileSize: number, limit = IMAGE_SIZE_LIMIT): Attempt {
  const ratio = fileSize / limit;
  const scale = Math.sqrt(1 / (1.5 * ratio));
  return { width: Math.floor(width * scale), height: Math.floor(height * scale), quality: FIRST_QUALITY };
}

/** The attempt after one whose result was still too large, or undefined when nothing is left to try. */
export function nextAttempt(previous: Attempt): Attempt | undefined {
  if (previous.width <= 100 && previous.quality <= 0.1) return undefined;
  // rounded to tenths so that 0.9 − 0.2 − 0.2 − 0.2 lands on 0.3, not 0.29999…
  if (previous.quality > 0.3) return { ...previous, quality: Math.round((previous.quality - 0.2) * 10) / 10 };
  return { width: Math.floor(previous.width * 0.75), height: Math.floor(previous.height * 0.75), quality: 0.8 };
}
