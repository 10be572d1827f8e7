// Date and number formatters are costly to make (a list of posts made one per date shown), so
// each locale's is made once and kept.
const fullDates = new Map<string, Intl.DateTimeFormat>();

/** A moment in full, date and time, as `Date.prototype.toLocaleString` writes it in `locale`. */
export function fullDate(time: Date, locale: string): string {
  let format = fullDates.get(locale);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
    fullDates.set(locale, format);
  }
  return format.format(time);
}
