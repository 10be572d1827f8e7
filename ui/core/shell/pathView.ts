// Which view a path shows: the first prefix of the table that the path starts with. Prefixes, not
// segments: "/groupsx" is the group directory and "/hotel" the feed.
import { decodeBase58 } from './base58';

export type PathView =
  | { kind: 'post'; postId: bigint | undefined }
  | { kind: 'group'; slug: string; chatId: bigint | undefined }
  | { kind: 'messages'; chatId: bigint | undefined }
  | { kind: 'hot' | 'groups' | 'play' | 'notifications' | 'settings' | 'shop' | 'login' | 'profile' };

const INT64_MAX = 2n ** 63n - 1n;

/** A 64-bit id from decimal digits, or undefined when there are none or it is out of range. */
export function idFromDigits(digits: string | undefined): bigint | undefined {
  if (!digits) return undefined;
  const value = BigInt(digits);
  return value <= INT64_MAX ? value : undefined;
}

/** The post id of a post code (its leading letters and digits), or undefined when it does not decode. */
function postIdOf(code: string): bigint | undefined {
  const value = decodeBase58(code.match(/^[A-Za-z0-9]*/)![0]);
  return value !== undefined && value <= INT64_MAX ? value : undefined;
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
  ['/hot', () => ({ kind: 'hot' })],
  ['/groups', () => ({ kind: 'groups' })],
  ['/play', () => ({ kind: 'play' })],
  ['/messages', (path) => ({ kind: 'messages', chatId: idFromDigits(path.match(/^\/messages\/(\d+)/)?.[1]) })],
  ['/notifications', () => ({ kind: 'notifications' })],
  ['/settings', () => ({ kind: 'settings' })],
  ['/shop', () => ({ kind: 'shop' })],
  ['/login', () => ({ kind: 'login' })],
  ['/profile', () => ({ kind: 'profile' })],
];

export function viewForPath(path: string): PathView {
  const entry = PATH_TABLE.find(([prefix]) => path.startsWith(prefix));
  return entry ? entry[1](path) : { kind: 'hot' };
}
