// Mentions: which trigger texts there are, what each looks up, and how a mention is recognised in
// the text before the cursor or anywhere in a block. A trigger counts only where no word character
// stands right before it, so "menu/item" and "mail@host" are not mentions.

export type MentionKind = 'user' | 'group' | 'game';

export interface Trigger {
  text: '@' | 'u/' | 'g/' | 'p/';
  kind: MentionKind;
}

/** In the order they are tried on the text before the cursor. */
export const TRIGGERS: readonly Trigger[] = [
  { text: '@', kind: 'user' },
  { text: 'u/', kind: 'user' },
  { text: 'g/', kind: 'group' },
  { text: 'p/', kind: 'game' },
];

/** How much text before the cursor a key press looks at. */
export const LOOKBACK = 20;

/** A query needs this many characters before the service is asked. */
export const MIN_QUERY = 3;

export interface MentionMatch {
  trigger: Trigger;
  /** the word characters typed after the trigger (may be empty) */
  query: string;
  /** where the trigger starts in the text that was examined */
  index: number;
}

const escape = (text: string) => text.replace('/', '\\/');

const AT_CURSOR = TRIGGERS.map((trigger) => ({
  trigger,
  pattern: new RegExp(`(?<!\\w)${escape(trigger.text)}(\\w*)$`),
}));

/**
 * The mention being typed at the end of `text`, if any. `before` is the character in front of
 * `text` (or ""), so that a trigger at its very start is judged like any other.
 */
export function mentionAtEnd(text: string, before = ''): MentionMatch | undefined {
  const probe = before + text;
  for (const { trigger, pattern } of AT_CURSOR) {
    const found = pattern.exec(probe);
    if (found && found.index >= before.length) {
      return { trigger, query: found[1], index: found.index - before.length };
    }
  }
  return undefined;
}

export type HighlightKind = 'user' | 'other' | 'hashtag';

export interface FoundMention {
  kind: HighlightKind;
  /** start and end offsets in the scanned text */
  from: number;
  to: number;
  /** the word after the trigger (user mentions: the username) */
  name: string;
}

// one pass over a block finds all three kinds; the groups tell them apart
const EVERYWHERE = /(?<!\w)(?:(@|u\/)|([gp]\/)|(#))(\w+)/g;

/** Every finished mention, group or game mention and hashtag in `text`. */
export function mentionsIn(text: string): FoundMention[] {
  const found: FoundMention[] = [];
  for (const match of text.matchAll(EVERYWHERE)) {
    const kind: HighlightKind = match[1] ? 'user' : match[2] ? 'other' : 'hashtag';
    found.push({ kind, from: match.index, to: match.index + match[0].length, name: match[4] });
  }
  return found;
}
