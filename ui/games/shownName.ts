// Reserved user names ("kova…") that are phrases of the phrasebook are shown as the phrase, in
// the chosen language; every other name as it is. Ordinary user names may not contain "kova".
import type { OrbixDifficulty } from '../service/records';

export function shownName(username: string, phrases: Readonly<Record<string, string>>): string {
  if (!username.startsWith('kova')) return username;
  return Object.hasOwn(phrases, username) ? phrases[username] : username;
}

/**
 * The computer opponent of a strength by the name its account is shown with ("Novice Nelly" for
 * kovaNoviceOrbixBot), so a button, a match's header and an achievement all say the same name.
 */
export function computerName(strength: OrbixDifficulty, phrases: Readonly<Record<string, string>>): string {
  return shownName(`kova${strength[0].toUpperCase()}${strength.slice(1)}OrbixBot`, phrases);
}
