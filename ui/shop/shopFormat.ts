// Amounts, prices and dates of the shop in the user's language and number format.
import { fill } from '../core/i18n/phrasebook';

/** The user's locale where the platform knows it, else its own default. */
function numberFormat(locale: string, options?: Intl.NumberFormatOptions): Intl.NumberFormat {
  try {
    return new Intl.NumberFormat(locale, options);
  } catch {
    return new Intl.NumberFormat(undefined, options);
  }
}

export function formatAmount(locale: string, amount: number | bigint): string {
  return numberFormat(locale).format(amount);
}

/** A price in the payment provider's currency; an unknown currency code shows as a plain number with the code. */
export function formatMoney(locale: string, amount: number, currency: string): string {
  try {
    return numberFormat(locale, { style: 'currency', currency }).format(amount);
  } catch {
    return `${numberFormat(locale, { minimumFractionDigits: 2 }).format(amount)} ${currency}`;
  }
}

/** A date-time text as a date; a text that is not one is shown as it came. */
export function formatDate(locale: string, text: string): string {
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  try {
    return new Intl.DateTimeFormat(locale, { dateStyle: 'medium' }).format(date);
  } catch {
    return new Intl.DateTimeFormat(undefined, { dateStyle: 'medium' }).format(date);
  }
}

/** "{amount} Quellum" with the amount in the user's number format. */
export function quellum(template: string, locale: string, amount: number | bigint): string {
  return fill(template, { amount: formatAmount(locale, amount) });
}
