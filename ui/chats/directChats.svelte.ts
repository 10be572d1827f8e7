// The user's conversations as the sidebar lists them, kept current while the list is shown: a new
// message moves its chat to the top with its preview, counts as unread unless that chat is open
// or the message is the user's own, and the list is loaded again after the stream was down.
import type { ServiceConnection } from '../service/client';
import type { ChatEntry, ChatEvent } from '../service/records';

const PREVIEW_LENGTH = 100;

export class DirectChats {
  entries = $state<ChatEntry[]>([]);
  /** unread messages over all the conversations, for the sidebar's badge */
  readonly unreadTotal = $derived(this.entries.reduce((total, entry) => total + (entry.unreadCount > 0 ? entry.unreadCount : 0), 0));

  private unsubscribe: (() => void) | undefined;

  constructor(
    private readonly connection: Pick<ServiceConnection, 'client' | 'subscribe'>,
    /** the chat on screen, and the signed-in user */
    private readonly openChat: () => bigint | undefined,
    private readonly me: () => bigint | undefined,
  ) {}

  async load(): Promise<void> {
    try {
      this.entries = (await this.connection.client.listChats({})).chats ?? [];
      this.markOpened(this.openChat());
    } catch (error) {
      console.error('Failed to load DM chats:', error);
      this.entries = [];
    }
  }

  /** Loads the list and follows the chat events until stop(). */
  follow(): void {
    void this.load();
    this.unsubscribe ??= this.connection.subscribe('listenForChatMessages', {
      message: (event) => this.apply(event),
      reconnected: () => void this.load(),
    });
  }

  stop(): void {
    this.unsubscribe?.();
    this.unsubscribe = undefined;
  }

  /** A chat on screen has nothing unread. */
  markOpened(chatId: bigint | undefined): void {
    if (chatId === undefined) return;
    if (!this.entries.some((entry) => entry.chat.id === chatId && entry.unreadCount > 0)) return;
    this.entries = this.entries.map((entry) => (entry.chat.id === chatId ? { ...entry, unreadCount: 0 } : entry));
  }

  apply(event: ChatEvent): void {
    if (event?.type !== 'new' || !event.message || typeof event.chatId !== 'bigint') return;
    const index = this.entries.findIndex((entry) => entry.chat.id === event.chatId);
    if (index < 0) {
      void this.load();
      return;
    }
    const entry = this.entries[index];
    const unread = event.chatId !== this.openChat() && event.message.author !== this.me();
    const updated: ChatEntry = {
      ...entry,
      chat: {
        ...entry.chat,
        lastMessageAt: event.message.created,
        lastMessagePreview: String(event.message.content ?? '').slice(0, PREVIEW_LENGTH),
      },
      unreadCount: unread ? entry.unreadCount + 1 : entry.unreadCount,
    };
    this.entries = [updated, ...this.entries.slice(0, index), ...this.entries.slice(index + 1)];
  }
}
