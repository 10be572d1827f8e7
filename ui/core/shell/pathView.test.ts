import { describe, expect, it } from 'vitest';
import { viewForPath } from './pathView';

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
    ['/profile#12', { kind: 'profile' }],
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
