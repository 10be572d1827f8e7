// The rules of a group's name and slug, as the service applies them, and the hints the
// create-group dialog shows; and the directory's order.
import type { PhraseKey } from '../core/i18n/phrasebook';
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

/** The phrase under the name field: a prompt, praise or a warning. */
export function groupNameHint(name: string): PhraseKey {
  if (name === '') return 'groupNameEmpty';
  return isValidGroupName(name) ? 'groupNameHintValid' : 'groupNameHintInvalid';
}

/** The phrase under the slug field. */
export function groupSlugHint(slug: string): PhraseKey {
  if (slug === '') return 'groupSlugAriaLabel';
  return isValidGroupSlug(slug) ? 'groupSlugHintValid' : 'groupSlugHintInvalid';
}

/** Most members first; absent counts as 0; equal counts keep the given order. */
export function byMembers(groups: Group[]): Group[] {
  return [...groups].sort((a, b) => {
    const difference = (b.members ?? 0n) - (a.members ?? 0n);
    return difference > 0n ? 1 : difference < 0n ? -1 : 0;
  });
}
