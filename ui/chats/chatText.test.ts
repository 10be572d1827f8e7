import { describe, expect, it } from 'vitest';
import { chatTitle, replyPreview, unreadBadge } from './chatText';

const nova = { id: 1n, username: 'nova' };
const pixel = { id: 2n, username: 'pixel' };
const rune = { id: 3n, username: 'rune' };

describe('the chat title', () => {
  it.each([
    ['a named group chat', { type: 'group', name: 'Raid night' }, [nova, pixel], 'Raid night'],
    ['a group chat without a name', { type: 'group', name: '' }, [nova, pixel, rune], 'pixel, rune'],
    ['a direct chat, even with a name', { type: 'dm', name: 'ignored' }, [pixel, nova], 'pixel'],
    ['a direct chat with only me', { type: 'dm' }, [nova], 'Chat'],
    ['a chat with nobody known', { type: 'dm' }, [], 'Chat'],
  ] as const)('%s', (_name, chat, users, title) => {
    expect(chatTitle(chat, [...users], nova.id)).toBe(title);
  });
});

describe('the unread badge', () => {
  it.each([
    [0, undefined],
    [1, '1'],
    [99, '99'],
    [100, '99+'],
  ])('%i unread shows %s', (count, badge) => {
    expect(unreadBadge(count)).toBe(badge);
  });
});

describe('the reply preview', () => {
  it.each([
    ['one short word in a paragraph', '<p>hi</p>', 'hi'],
    ['exactly 50 characters', `<p>${'a'.repeat(50)}</p>`, 'a'.repeat(50)],
    ['60 characters', `<p><b>${'b'.repeat(60)}</b></p>`, 'b'.repeat(50) + '...'],
    ['markup that would run', '<img src=x onerror="alert(1)">x<script>alert(2)</script>', 'xalert(2)'],
  ])('%s', (_name, markup, preview) => {
    expect(replyPreview(markup)).toBe(preview);
  });
});
