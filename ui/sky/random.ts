// The reproducible generator behind every fixed layout of the sky: a linear congruential
// generator on 31 bits, so the same seed lays out the same sky on every start.
const MULTIPLIER = 1103515245;
const INCREMENT = 12345;
const MASK = 2147483647;

/** Draws in [0, 1]: state = (state × 1103515245 + 12345) AND 2147483647, then state / 2147483647. */
export function seededRandom(seed: number): () => number {
  let state = seed | 0;
  return () => {
    // Math.imul keeps the product exact modulo 2^32; the mask then keeps the low 31 bits
    state = (Math.imul(state, MULTIPLIER) + INCREMENT) & MASK;
    return state / MASK;
  };
}
