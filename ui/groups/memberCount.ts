/** "1 member", "2,345 members": the count in the reader's number format. */
export function memberCount(count: bigint, locale: string): string {
  return `${new Intl.NumberFormat(locale).format(count)} ${count === 1n ? 'member' : 'members'}`;
}
