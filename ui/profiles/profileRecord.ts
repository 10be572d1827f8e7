// The profile fields the service adds to a user record: how many follow them and whom they
// follow. The level is not sent; it is worked out from `points`.
import type { User } from '../service/records';

export type ProfileUser = User & { followers?: bigint; following?: bigint };

/** The name to show: the display name, else the user name. */
export function displayName(user: Pick<User, 'name' | 'username'>): string {
  return user.name || user.username;
}

/** A count with the language's digit grouping. */
export function groupedCount(value: bigint, language: string): string {
  try {
    return new Intl.NumberFormat(language).format(value);
  } catch {
    return value.toString();
  }
}
