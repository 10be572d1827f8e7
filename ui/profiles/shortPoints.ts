// Points in a few characters, in the locale's compact number format ("1.8K", "1,8 тыс.", and
// "1800" in German, which does not shorten thousands). One decimal at most, cut rather than
// rounded, so nobody is shown more points than they have.

// `roundingMode` is newer than the ES2022 library the interface is typed against.
const COMPACT: Intl.NumberFormatOptions & { roundingMode: 'trunc' } = {
  notation: 'compact',
  maximumFractionDigits: 1,
  roundingMode: 'trunc',
};

export function shortPoints(points: bigint, locale: string): string {
  return new Intl.NumberFormat(locale, COMPACT).format(points);
}
