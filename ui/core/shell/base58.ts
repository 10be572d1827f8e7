// Base58 with the Bitcoin alphabet (no 0, O, I or l), as used by post codes.
const ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

/** The number a Base58 text stands for, or undefined when it holds a character outside the alphabet. */
export function decodeBase58(text: string): bigint | undefined {
  if (text === '') return undefined;
  let value = 0n;
  for (const character of text) {
    const digit = ALPHABET.indexOf(character);
    if (digit < 0) return undefined;
    value = value * 58n + BigInt(digit);
  }
  return value;
}

