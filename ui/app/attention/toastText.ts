// The text a toast shows of a chat message. Messages may carry markup; toasts show only the words
// between the tags, as plain text. Lengths count characters (code points), so a cut never splits
// an emoji.

const TAG = /<[^>]*>/g;
const OVERLAY_LENGTH = 100;
const IN_APP_LENGTH = 80;

/** Removes every run from "<" to the next ">". */
export function stripTags(text: string): string {
  return text.replace(TAG, '');
}

function firstCharacters(text: string, count: number): string {
  return Array.from(text).slice(0, count).join('');
}

/** The body of an overlay toast or a system notification: tags removed, the first 100 characters. */
export function overlayText(content: string): string {
  return firstCharacters(stripTags(content), OVERLAY_LENGTH);
}

/** The text of an in-app toast: tags removed, trimmed, longer texts cut to 80 characters and "...". */
export function inAppText(content: string): string {
  const text = stripTags(content).trim();
  if (Array.from(text).length <= IN_APP_LENGTH) return text;
  return firstCharacters(text, IN_APP_LENGTH) + '...';
}
