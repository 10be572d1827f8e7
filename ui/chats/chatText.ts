// Texts of the chat views: the title of a chat, the unread badge, the reply preview.
import type { Chat, User } from '../service/records';

/** A group chat with a name is called by it; any other by its other participants, else "Chat". */
export function chatTitle(chat: Pick<Chat, 'type' | 'name'>, users: Pick<User, 'id' | 'username'>[], me: bigint | undefined): string {
  if (chat.type === 'group' && chat.name) return chat.name;
  const others = users.filter((user) => user.id !== me).map((user) => user.username);
  return others.length > 0 ? others.join(', ') : 'Chat';
}

/** The unread badge: the count, "99+" above 99, nothing at 0. */
export function unreadBadge(count: number): string | undefined {
  if (!(count > 0)) return undefined;
  return count > 99 ? '99+' : String(count);
}

const PREVIEW_LENGTH = 50;

/** The text of markup without its tags, the way a browser would show it, blank runs kept. */
export function plainText(markup: string): string {
  const document = new DOMParser().parseFromString(markup, 'text/html');
  return document.body.textContent ?? '';
}

/** A replied message's first 50 characters of text, "..." when there is more. */
export function replyPreview(markup: string): string {
  const text = plainText(markup);
  return text.length > PREVIEW_LENGTH ? text.slice(0, PREVIEW_LENGTH) + '...' : text;
}
