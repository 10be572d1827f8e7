// Points in a few characters: up to 3 digits as they are, then thousands ("12.3k"), millions
// ("1.2M") and anything larger in billions ("12.3B"). Digits are cut, never rounded.
const UNITS: [digits: number, suffix: string][] = [
  [10, 'B'],
  [7, 'M'],
  [4, 'k'],
];

export function shortPoints(points: bigint): string {
  const negative = points < 0n;
  const digits = (negative ? -points : points).toString();
  const unit = UNITS.find(([least]) => digits.length >= least);
  if (!unit) return (negative ? '-' : '') + digits;
  const whole = digits.length - (unit[0] - 1);
  return `${negative ? '-' : ''}${digits.slice(0, whole)}.${digits[whole]}${unit[1]}`;
}
