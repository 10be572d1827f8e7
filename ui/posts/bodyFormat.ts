// A post's body as it is shown: the markup cut down to what the editor writes, then web addresses,
// mentions of users, groups and games, and hashtags turned into links. The formatting walks the
// text of the markup, never the markup itself, so a colour's "#rrggbb", an address that already is
// a link and the "@" of an e-mail address stay as they are.
import { sanitizeRichText } from '../kit/sanitizeRichText';
import { gamePagePath, groupPath, tagPath, userPath } from '../core/paths';

const WEB_ADDRESS = String.raw`(?<![\w@./-])(?<address>(?<scheme>(?:https?|ftp):\/\/)?[\w-]+(?:\.[\w-]+)*\.[A-Za-z][\w-]+(?<port>:\d{2,5})?[^\s"]*)`;
const USER = String.raw`(?<![\w/@.])(?:@|u\/)(?<user>\w+)`;
const GROUP = String.raw`(?<![\w/])g\/(?<group>\w+)`;
const GAME = String.raw`(?<![\w/])p\/(?<game>\w+)`;
const TAG = String.raw`(?<![\w&#])#(?<tag>\w+)`;
const PATTERN = new RegExp([WEB_ADDRESS, USER, GROUP, GAME, TAG].join('|'), 'g');

/** Punctuation that ends a sentence is not part of the address before it. */
const TRAILING = /[.,!?;:)\]']+$/;

/** Elements whose text is left alone: links already, and code. */
const UNTOUCHED = new Set(['A', 'CODE', 'PRE']);

export interface BodyLink {
  text: string;
  href: string;
  /** set for links inside the application */
  className?: 'mention' | 'groupMention' | 'gameMention' | 'hashtag';
}

/** The link a match stands for, and how many characters of it belong to it. */
function linkOf(groups: Record<string, string | undefined>, matched: string): { link: BodyLink; length: number } {
  if (groups.address !== undefined) {
    const address = matched.replace(TRAILING, '');
    const scheme = groups.scheme ?? '';
    const withoutScheme = address.slice(scheme.length);
    const text = groups.port ? withoutScheme.replace(groups.port, '') : withoutScheme;
    return { link: { text, href: scheme ? address : `https://${address}` }, length: address.length };
  }
  if (groups.user !== undefined) return { link: { text: matched, href: userPath(groups.user), className: 'mention' }, length: matched.length };
  if (groups.group !== undefined) {
    return { link: { text: matched, href: groupPath({ slug: groups.group, id: 0n }), className: 'groupMention' }, length: matched.length };
  }
  if (groups.game !== undefined) return { link: { text: matched, href: gamePagePath(groups.game), className: 'gameMention' }, length: matched.length };
  return { link: { text: matched, href: tagPath(groups.tag!), className: 'hashtag' }, length: matched.length };
}

/** A text split into plain pieces and links. */
export function linkPieces(text: string): (string | BodyLink)[] {
  const pieces: (string | BodyLink)[] = [];
  let last = 0;
  for (const match of text.matchAll(PATTERN)) {
    const { link, length } = linkOf(match.groups ?? {}, match[0]);
    if (length === 0) continue;
    if (match.index > last) pieces.push(text.slice(last, match.index));
    pieces.push(link);
    last = match.index + length;
  }
  if (last < text.length) pieces.push(text.slice(last));
  return pieces;
}

function anchorFor(document: Document, link: BodyLink): HTMLAnchorElement {
  const anchor = document.createElement('a');
  anchor.href = link.href;
  anchor.textContent = link.text;
  if (link.className) {
    anchor.className = link.className;
  } else {
    anchor.target = '_blank';
    anchor.rel = 'noopener noreferrer';
  }
  return anchor;
}

function formatTextNode(node: Text): void {
  const pieces = linkPieces(node.data);
  if (!pieces.some((piece) => typeof piece !== 'string')) return;
  const document = node.ownerDocument;
  const fragment = document.createDocumentFragment();
  for (const piece of pieces) {
    fragment.append(typeof piece === 'string' ? document.createTextNode(piece) : anchorFor(document, piece));
  }
  node.replaceWith(fragment);
}

function isUntouched(node: Node, root: Node): boolean {
  for (let parent = node.parentNode; parent && parent !== root; parent = parent.parentNode) {
    if (UNTOUCHED.has(parent.nodeName)) return true;
  }
  return false;
}

export interface FormattedBody {
  /** the markup, safe to show, with its links made */
  html: string;
  /** under 100 characters of text: shown larger */
  brief: boolean;
}

const BRIEF_LENGTH = 100;

/** The body as it is shown. */
export function formatBody(markup: string): FormattedBody {
  const template = document.createElement('template');
  template.innerHTML = sanitizeRichText(markup);
  const brief = (template.content.textContent ?? '').length < BRIEF_LENGTH;
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  for (const text of texts) {
    if (!isUntouched(text, template.content)) formatTextNode(text);
  }
  return { html: template.innerHTML, brief };
}
