// A channel's name: 1 to 100 letters, digits, underscores, spaces or hyphens.
const NAME_PATTERN = /^[\w\s-]+$/;

export function isValidChatName(name: string): boolean {
  return name.length >= 1 && name.length <= 100 && NAME_PATTERN.test(name);
}

/** The line under the name field. */
export function chatNameHint(name: string): string {
  if (name === '') return 'Enter a chat name';
  return isValidChatName(name) ? 'Looks good!' : 'Invalid chat name';
}
