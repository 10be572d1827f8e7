// The short age of a moment, as in "45s", "3m", "5h", "2d", "3w", "4mo", "2y" in English, and in
// the locale's own narrow units elsewhere ("45 Sek.", "3 Min." in German).

type AgeUnit = 'second' | 'minute' | 'hour' | 'day' | 'week' | 'month' | 'year';

// English keeps its compact forms: Intl's narrow month ("4m") would read as minutes
const ENGLISH_SUFFIX: Record<AgeUnit, string> = { second: 's', minute: 'm', hour: 'h', day: 'd', week: 'w', month: 'mo', year: 'y' };

/**
 * Ages of 28 to 30 days, which are four weeks but not yet a whole 30.44-day month, count in
 * weeks ("4w"); a moment in the future (the other clock runs ahead) is "now".
 */
export function relativeAge(time: Date, now: Date, locale = 'en-US'): string {
  const elapsed = now.getTime() - time.getTime();
  if (elapsed < 0) return nowWord(locale);
  const [count, unit] = ageIn(elapsed);
  if (locale.startsWith('en')) return `${count}${ENGLISH_SUFFIX[unit]}`;
  return new Intl.NumberFormat(locale, { style: 'unit', unit, unitDisplay: 'narrow' }).format(count);
}

function nowWord(locale: string): string {
  if (locale.startsWith('en')) return 'now';
  return new Intl.RelativeTimeFormat(locale, { numeric: 'auto' }).format(0, 'second');
}

function ageIn(elapsed: number): [number, AgeUnit] {
  const seconds = Math.floor(elapsed / 1000);
  const minutes = Math.floor(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const days = Math.floor(hours / 24);
  const weeks = Math.floor(days / 7);
  const months = Math.floor(days / 30.44);
  if (seconds < 60) return [seconds, 'second'];
  if (minutes < 60) return [minutes, 'minute'];
  if (hours < 24) return [hours, 'hour'];
  if (days < 7) return [days, 'day'];
  if (weeks < 4 || months < 1) return [weeks, 'week'];
  if (months < 12) return [months, 'month'];
  return [Math.floor(days / 365.25), 'year'];
}
