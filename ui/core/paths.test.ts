import { describe, expect, it } from 'vitest';
import {
  chatIdsOnScreen,
  chatPath,
  chatPopOutPath,
  decodeBase58,
  encodeBase58,
  groupChatPath,
  groupPath,
  isChatLink,
  orbixMatchPath,
  pathOfDeepLink,
  popOutChatOf,
  postPath,
  userPath,
  viewForPath,
} from './paths';

describe('viewForPath', () => {
  it.each([
    ['/hot', { kind: 'hot' }],
    ['/hotel', { kind: 'hot' }],
    ['/groupsx', { kind: 'groups' }],
    ['/groups', { kind: 'groups' }],
    ['/play', { kind: 'play' }],
    ['/play/orbix', { kind: 'play' }],
    ['/messages', { kind: 'messages', chatId: undefined }],
    ['/messages/42', { kind: 'messages', chatId: 42n }],
    ['/messages/9223372036854775807', { kind: 'messages', chatId: 9223372036854775807n }],
    ['/messages/9223372036854775808', { kind: 'messages', chatId: undefined }],
    ['/notifications', { kind: 'notifications' }],
    ['/settings', { kind: 'settings' }],
    ['/shop', { kind: 'shop' }],
    ['/login', { kind: 'login' }],
    ['/profile#12', { kind: 'profile', userId: 12n }],
    ['/profile', { kind: 'profile', userId: undefined }],
    ['/profile#me', { kind: 'profile', userId: undefined }],
    ['/profile#12x', { kind: 'profile', userId: undefined }],
    ['/u/nova', { kind: 'user', username: 'nova' }],
    ['/u/a%2F..%2Fb%3Fc/posts', { kind: 'user', username: 'a/../b?c' }],
    ['/u/%E0%A4', { kind: 'user', username: '' }],
    ['/g/speedrun', { kind: 'group', slug: 'speedrun', chatId: undefined }],
    ['/g/speedrun/chat/77', { kind: 'group', slug: 'speedrun', chatId: 77n }],
    ['/g/31/chat/', { kind: 'group', slug: '31', chatId: undefined }],
    ['/t/2', { kind: 'post', postId: 1n }],
    ['/t/21', { kind: 'post', postId: 58n }],
    ['/t/Ab?ref=share', { kind: 'post', postId: 9n * 58n + 34n }],
    ['/t/0OIl', { kind: 'post', postId: undefined }],
    ['/t/', { kind: 'post', postId: undefined }],
    ['/t/zzzzzzzzzzzzzzzzzzzz', { kind: 'post', postId: undefined }],
    ['/download', { kind: 'hot' }],
    ['', { kind: 'hot' }],
  ])('%s', (path, view) => {
    expect(viewForPath(path)).toEqual(view);
  });
});

describe('built paths read back as what they were built from', () => {
  const group = { id: 31n, slug: 'night-owls' };
  it.each([
    ['a direct chat', chatPath(9223372036854775807n), { kind: 'messages', chatId: 9223372036854775807n }],
    ['a group by slug', groupPath(group), { kind: 'group', slug: 'night-owls', chatId: undefined }],
    ['a group without a slug', groupPath({ id: 31n, slug: '' }), { kind: 'group', slug: '31', chatId: undefined }],
    ['a group channel', groupChatPath(group, 7n), { kind: 'group', slug: 'night-owls', chatId: 7n }],
    ['post 0', postPath(0n), { kind: 'post', postId: 0n }],
    ['the largest post id', postPath(2n ** 63n - 1n), { kind: 'post', postId: 2n ** 63n - 1n }],
    ['a match', orbixMatchPath(12n), { kind: 'play' }],
  ])('%s', (_name, path, view) => {
    expect(viewForPath(path)).toEqual(view);
  });

  it('names the chat on screen for both chat paths', () => {
    expect(chatIdsOnScreen(chatPath(42n))).toEqual([42n]);
    expect(chatIdsOnScreen(groupChatPath(group, 9n))).toEqual([9n]);
  });

  it('spells the forms other programs link to', () => {
    expect([chatPath(5n), groupChatPath(group, 7n), postPath(58n), userPath('nova'), orbixMatchPath(3n)]).toEqual([
      '/messages/5',
      '/g/night-owls/chat/7',
      '/t/21',
      '/u/nova',
      '/play#orbix-3',
    ]);
  });

  it.each([
    [chatPopOutPath(42n), 42n],
    ['/chat/42/x', undefined],
    ['/chat/', undefined],
    ['/messages/42', undefined],
    ['/chat/99999999999999999999', undefined],
  ])('a pop-out window on %s shows chat %s', (path, chatId) => {
    expect(popOutChatOf(path)).toBe(chatId);
  });

  it('keeps a user name from adding path segments', () => {
    expect(userPath('a/../b?c')).toBe('/u/a%2F..%2Fb%3Fc');
  });
});

describe('Base58', () => {
  it.each([0n, 1n, 57n, 58n, 3364n, 2n ** 63n - 1n])('%s round-trips', (value) => {
    expect(decodeBase58(encodeBase58(value))).toBe(value);
  });

  it('writes 0 as "1" and refuses what it cannot write or read', () => {
    expect(encodeBase58(0n)).toBe('1');
    expect(() => encodeBase58(-1n)).toThrow(RangeError);
    expect(() => decodeBase58('2O')).toThrow('Invalid Base58 character: O');
  });
});

describe('the chat on screen', () => {
  it.each([
    ['/messages/42', [42n]],
    ['/messages/42/info', [42n]],
    ['/g/night-owls/chat/9', [9n]],
    ['/g/night-owls', []],
    ['/messages', []],
    ['/hot', []],
    ['/messages/9223372036854775807', [9223372036854775807n]],
    ['/messages/99999999999999999999', []],
  ])('%s', (path, ids) => {
    expect(chatIdsOnScreen(path)).toEqual(ids);
  });

  it.each([
    ['/messages/7', true],
    ['/messages', false],
    ['/g/x/chat/7', false],
    [undefined, false],
  ])('a notification link %s leads to a direct chat: %s', (href, expected) => {
    expect(isChatLink(href)).toBe(expected);
  });
});

describe('deep links', () => {
  it.each([
    ['kova://app/messages/5', '/messages/5'],
    ['kova://app/g/night-owls/chat/7', '/g/night-owls/chat/7'],
    ['kova://open/groups', '/groups'],
    ['kova://groups', '/groups'],
    ['kova://groups/', '/groups'],
    ['kova://settings', '/settings'],
    ['kova://app', undefined],
    ['kova://app/', undefined],
    ['/home/nova/file.txt', undefined],
    ['not a link', undefined],
  ])('%s', (link, path) => {
    expect(pathOfDeepLink(link)).toBe(path);
  });
});
