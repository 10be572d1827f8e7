// How a level badge counts from one points value to the next: an ease-out cubic curve over a
// time that grows with the ratio of the two values, at most 5 s.
const MAX_DURATION_MS = 5000;

export function easeOutCubic(t: number): number {
  return 1 - (1 - t) ** 3;
}

/** min(5000, ⌊(larger + 1) / (smaller + 1)⌋ × 1000) milliseconds. */
export function countDuration(from: bigint, to: bigint): number {
  const [larger, smaller] = from > to ? [from, to] : [to, from];
  const ratio = (larger + 1n) / ((smaller < 0n ? 0n : smaller) + 1n);
  return ratio >= 5n ? MAX_DURATION_MS : Number(ratio) * 1000;
}

/** The value shown `elapsed` ms into counting from `from` to `to`. */
export function countedValue(from: bigint, to: bigint, elapsed: number, duration: number): bigint {
  if (duration <= 0 || elapsed >= duration) return to;
  const eased = easeOutCubic(Math.max(0, elapsed) / duration);
  return from + BigInt(Math.round(Number(to - from) * eased));
}
