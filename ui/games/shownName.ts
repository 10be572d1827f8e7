// Reserved user names ("kova…") that are phrases of the phrasebook are shown as the phrase, in
// the chosen language; every other name as it is. Ordinary user names may not contain "kova".
export function shownName(username: string, phrases: Readonly<Record<string, string>>): string {
  if (!username.startsWith('kova')) return username;
  return Object.hasOwn(phrases, username) ? phrases[username] : username;
}
