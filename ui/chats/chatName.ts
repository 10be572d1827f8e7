// A channel's name: 1 to 100 letters, digits, underscores, spaces or hyphens.
import type { PhraseKey } from '../core/i18n/phrasebook';

const NAME_PATTERN = /^[\w\s-]+$/;

export function isValidChatName(name: string): boolean {
  return name.length >= 1 && name.length <= 100 && NAME_PATTERN.test(name);
}

/** The phrase of the line under the name field. */
export function chatNameHint(name: string): PhraseKey {
  if (name === '') return 'chatNameEnter';
  return isValidChatName(name) ? 'chatNameLooksGood' : 'chatNameInvalid';
}
