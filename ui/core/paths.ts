// Every path of the application is built and read here, and nowhere else: the views, the sidebar,
// the attention root, deep links and the overlay page all go through these functions.
//
// Reading a path picks the first prefix of the table below that the path starts with. Prefixes,
// not segments: "/groupsx" is the group directory and "/hotel" the feed.

export type PathView =
  | { kind: 'post'; postId: bigint | undefined }
  | { kind: 'group'; slug: string; chatId: bigint | undefined }
  | { kind: 'messages'; chatId: bigint | undefined }
  /** userId undefined: the signed-in user ("/profile", "/profile#me", or no number after "#") */
  | { kind: 'profile'; userId: bigint | undefined }
  | { kind: 'user'; username: string }
  | { kind: 'hot' | 'groups' | 'play' | 'notifications' | 'settings' | 'shop' | 'login' };

/** The paths of the sidebar's fixed items. */
export const HOT_PATH = '/hot';
export const PLAY_PATH = '/play';
export const MESSAGES_PATH = '/messages';
export const GROUPS_PATH = '/groups';
export const NOTIFICATIONS_PATH = '/notifications';
export const SETTINGS_PATH = '/settings';
export const SHOP_PATH = '/shop';
export const LOGIN_PATH = '/login';

const INT64_MAX = 2n ** 63n - 1n;

// ---- Base58 (the Bitcoin alphabet: no 0, O, I or l), the post codes of "/t/" paths ----

const BASE58_ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

/** The Base58 text of a non-negative number, most significant digit first; 0 is "1". */
export function encodeBase58(value: bigint): string {
  if (value < 0n) throw new RangeError('Base58 takes no negative numbers');
  let text = '';
  do {
    text = BASE58_ALPHABET[Number(value % 58n)] + text;
    value /= 58n;
  } while (value > 0n);
  return text;
}

/** The number a Base58 text stands for; a character outside the alphabet throws. */
export function decodeBase58(text: string): bigint {
  let value = 0n;
  for (const character of text) {
    const digit = BASE58_ALPHABET.indexOf(character);
    if (digit < 0) throw new Error(`Invalid Base58 character: ${character}`);
    value = value * 58n + BigInt(digit);
  }
  return value;
}

// ---- building paths ----

/** A direct chat. */
export function chatPath(chatId: bigint): string {
  return `${MESSAGES_PATH}/${chatId}`;
}

/** A group's page: by its slug, else its id. */
export function groupPath(group: { slug?: string; id: bigint }): string {
  return '/g/' + (group.slug || String(group.id));
}

/** A channel of a group. */
export function groupChatPath(group: { slug?: string; id: bigint }, chatId: bigint): string {
  return `${groupPath(group)}/chat/${chatId}`;
}

/** A single post, named by its Base58 code. */
export function postPath(postId: bigint): string {
  return '/t/' + encodeBase58(postId);
}

/** The posts with a hashtag. */
export function tagPath(tag: string): string {
  return '/tag/' + encodeURIComponent(tag);
}

/** A game's page, by its slug. */
export function gamePagePath(slug: string): string {
  return '/p/' + encodeURIComponent(slug);
}

/** A user's public page. */
export function userPath(username: string): string {
  return '/u/' + encodeURIComponent(username);
}

/** The profile view of a user (the id follows "#"). */
export function profilePath(userId: bigint): string {
  return `/profile#${userId}`;
}

/** A chat alone in a small window of its own. */
export function chatPopOutPath(chatId: bigint): string {
  return `/chat/${chatId}`;
}

/** The chat a pop-out window's path names, or undefined for any other path. */
export function popOutChatOf(path: string): bigint | undefined {
  return idFromDigits(path.match(/^\/chat\/(\d+)$/)?.[1]);
}

/** The games hub, optionally on a game ("orbix") or a match of it ("orbix-<id>"). */
export function playPath(fragment?: string): string {
  return fragment ? `${PLAY_PATH}#${fragment}` : PLAY_PATH;
}

/** An ORBIX match on the games hub. */
export function orbixMatchPath(matchId: bigint): string {
  return playPath(`orbix-${matchId}`);
}

// ---- reading paths ----

/** A 64-bit id from decimal digits, or undefined when there are none or it is out of range. */
export function idFromDigits(digits: string | undefined): bigint | undefined {
  if (!digits) return undefined;
  const value = BigInt(digits);
  return value <= INT64_MAX ? value : undefined;
}

/** The post id of a post code (its leading letters and digits), or undefined when it does not decode. */
function postIdOf(code: string): bigint | undefined {
  const letters = code.match(/^[A-Za-z0-9]*/)![0];
  if (!letters) return undefined;
  try {
    const value = decodeBase58(letters);
    return value <= INT64_MAX ? value : undefined;
  } catch {
    return undefined;
  }
}

/** The group segment of a "/g/" path ("" when the path is not a group path). */
export function groupSegmentOf(path: string): string {
  return path.startsWith('/g/') ? path.slice(3).split('/')[0] : '';
}

const PATH_TABLE: [string, (path: string) => PathView][] = [
  ['/t/', (path) => ({ kind: 'post', postId: postIdOf(path.slice(3)) })],
  [
    '/g/',
    (path) => ({
      kind: 'group',
      slug: groupSegmentOf(path),
      chatId: idFromDigits(path.match(/^\/g\/[^/]+\/chat\/(\d+)/)?.[1]),
    }),
  ],
  [HOT_PATH, () => ({ kind: 'hot' })],
  [GROUPS_PATH, () => ({ kind: 'groups' })],
  [PLAY_PATH, () => ({ kind: 'play' })],
  [MESSAGES_PATH, (path) => ({ kind: 'messages', chatId: idFromDigits(path.match(/^\/messages\/(\d+)/)?.[1]) })],
  [NOTIFICATIONS_PATH, () => ({ kind: 'notifications' })],
  [SETTINGS_PATH, () => ({ kind: 'settings' })],
  [SHOP_PATH, () => ({ kind: 'shop' })],
  [LOGIN_PATH, () => ({ kind: 'login' })],
  ['/profile', (path) => ({ kind: 'profile', userId: idFromDigits(path.match(/^\/profile#(\d+)$/)?.[1]) })],
  ['/u/', (path) => ({ kind: 'user', username: usernameOf(path.slice(3)) })],
];

/** The user name of a "/u/" path: its first segment, decoded ("" when it does not decode). */
function usernameOf(segment: string): string {
  try {
    return decodeURIComponent(segment.split(/[/?#]/)[0]);
  } catch {
    return '';
  }
}

/** Which view a path shows; an unknown path shows the feed. */
export function viewForPath(path: string): PathView {
  const entry = PATH_TABLE.find(([prefix]) => path.startsWith(prefix));
  return entry ? entry[1](path) : { kind: 'hot' };
}

/** An item is highlighted on its own path and below it. */
export function isActivePath(currentPath: string, itemPath: string): boolean {
  return currentPath === itemPath || currentPath.startsWith(itemPath + '/');
}

// The chat on screen: a direct chat at "/messages/<id>" or a group channel at "/g/<slug>/chat/<id>".
const CHAT_PATTERNS = [/\/messages\/(\d+)/, /\/g\/[^/]+\/chat\/(\d+)/];

/** The chat ids the path names (none, or one per pattern that matches). */
export function chatIdsOnScreen(path: string): bigint[] {
  return CHAT_PATTERNS.flatMap((pattern) => {
    const id = idFromDigits(path.match(pattern)?.[1]);
    return id === undefined ? [] : [id];
  });
}

export function isChatOnScreen(path: string, chatId: bigint): boolean {
  return chatIdsOnScreen(path).includes(chatId);
}

/** Whether a notification link leads to a direct chat (those have their own attention). */
export function isChatLink(href: string | undefined): boolean {
  return href?.startsWith(MESSAGES_PATH + '/') ?? false;
}

// ---- deep links ----

/** The host of the program's own links ("kova://app/messages/5"), which names no view by itself. */
const APP_LINK_HOST = 'app';

/**
 * A "scheme://host/path" link names the path after its host ("kova://open/groups" is "/groups");
 * a link that is a host alone names the view of that name ("kova://groups" is "/groups"). The
 * program's bare "kova://app" and texts that are not links are ignored.
 */
export function pathOfDeepLink(link: string): string | undefined {
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return undefined;
  }
  if (url.pathname && url.pathname !== '/') return url.pathname;
  const host = url.hostname;
  return host && host !== APP_LINK_HOST && /^[a-z]+$/.test(host) ? '/' + host : undefined;
}
