// The rules of a group's name and slug, as the service applies them, and the hints the
// create-group dialog shows; and the directory's order.
import type { Group } from '../service/records';

const SLUG_PATTERN = /^[a-zA-Z0-9_]{3,20}$/;
// one line: no control characters
const CONTROL = /[\u0000-\u001f\u007f]/;

/** 3 to 30 characters (code points, as the service counts them) on one line. */
export function isValidGroupName(name: string): boolean {
  const length = [...name].length;
  return length >= 3 && length <= 30 && !CONTROL.test(name);
}

export function isValidGroupSlug(slug: string): boolean {
  return SLUG_PATTERN.test(slug);
}

export function groupNameHint(name: string): string {
  if (name === '') return 'Group name';
  return isValidGroupName(name) ? 'Great name!' : 'Invalid name';
}

export function groupSlugHint(slug: string): string {
  if (slug === '') return 'Group slug';
  return isValidGroupSlug(slug) ? 'Nice slug!' : 'Invalid slug';
}

/** Most members first; absent counts as 0; equal counts keep the given order. */
export function byMembers(groups: Group[]): Group[] {
  return [...groups].sort((a, b) => {
    const difference = (b.members ?? 0n) - (a.members ?? 0n);
    return difference > 0n ? 1 : difference < 0n ? -1 : 0;
  });
}
