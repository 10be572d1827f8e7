// Whether this person has seen ORBIX's rules: they are shown once, when the first match opens,
// and remembered in the interface's local settings.
import { readLocal, writeLocal } from '../core/stores/persisted';

const RULES_SEEN_KEY = 'kova-orbix-rules-seen';

export function hasSeenRules(): boolean {
  return readLocal(RULES_SEEN_KEY) === '1';
}

export function rememberRulesSeen(): void {
  writeLocal(RULES_SEEN_KEY, '1');
}
