// Message contents from the service are shown as formatting only: in the chat list's preview, in
// a message row and in the preview of a reply, nothing in them runs or loads.
import { render } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ChatEntry, Message, User } from '../service/records';
import ChatList from './ChatList.svelte';
import MessageRow from './MessageRow.svelte';
import { renderWithApp } from '../core/testContext';

const HOSTILE = [
  ['a script', '<script>window.__ran = true</script>hi'],
  ['an event handler', '<img src="x" onerror="window.__ran = true">'],
  ['a javascript: link', '<a href="javascript:window.__ran = true">click</a>'],
  ['SVG', '<svg><script>window.__ran = true</script><circle onload="window.__ran = true"/></svg>'],
  ['a style element', '<style>body { display: none }</style>text'],
  ['nested forms', '<form action="https://evil.test"><form><input name="x"><button>go</button></form></form>'],
  ['an iframe', '<iframe src="javascript:window.__ran = true"></iframe>'],
];

const pixel = { id: 2n, username: 'pixel' } as User;
const message = (content: string, fields: Partial<Message> = {}): Message => ({ id: 5n, chat: 1n, author: 2n, content, created: new Date(), ...fields });

/** Nothing executable or loading is left in the element. */
function expectInert(element: HTMLElement): void {
  expect(element.querySelector('script, style, iframe, form, input, svg, img[onerror], [onload], [onerror]')).toBeNull();
  for (const link of element.querySelectorAll('a')) expect(link.getAttribute('href') ?? '').not.toMatch(/^javascript:/i);
}

afterEach(() => {
  delete (window as { __ran?: boolean }).__ran;
});

describe.each(HOSTILE)('%s in a message', (_name, content) => {
  it('is inert in the chat list, the row and the reply preview', async () => {
    const entry = { chat: { id: 1n, type: 'dm', creator: 1n, created: new Date(), lastMessagePreview: content }, members: [], users: [pixel], unreadCount: 0 } as ChatEntry;
    const list = render(ChatList, { chats: [entry], user: undefined, selectedChatId: undefined, onselect: vi.fn() });
    const row = renderWithApp(MessageRow, {
      entry: message(content, { replyTo: 4n }),
      author: pixel,
      own: false,
      repliedTo: message(content, { id: 4n }),
      repliedAuthor: pixel,
      oncontextmenu: vi.fn(),
      onretry: vi.fn(),
      ondiscard: vi.fn(),
    });
    await new Promise((resolve) => setTimeout(resolve, 10));
    expectInert(list.container);
    expectInert(row.container);
    expect(row.container.querySelector('.reply-preview')!.children.length).toBe(2);
    expect((window as { __ran?: boolean }).__ran).toBeUndefined();
  });
});

describe('message texts', () => {
  it.each([
    ['2,000 characters', `<p>${'x'.repeat(1993)}</p>`],
    ['emoji and right-to-left text', '<p>gg 🎮🔥 مرحبا بالعالم</p>'],
  ])('show %s exactly', (_name, content) => {
    const row = renderWithApp(MessageRow, {
      entry: message(content),
      author: pixel,
      own: false,
      repliedTo: undefined,
      repliedAuthor: undefined,
      oncontextmenu: vi.fn(),
      onretry: vi.fn(),
      ondiscard: vi.fn(),
    });
    expect(row.container.querySelector('.content p')!.textContent).toBe(new DOMParser().parseFromString(content, 'text/html').body.textContent);
  });
});
