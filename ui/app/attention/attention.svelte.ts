// Attention for what happens while a user is signed in: the chat-message and notification streams,
// the unread counter behind the tray badge, the in-app toasts while the window has focus, and the
// overlay toast or system notification while it is in the background. The root owns one instance
// and destroys it with the page.
import { untrack } from 'svelte';
import type { ProfilesService } from '../../profiles';
import type { ServiceConnection } from '../../service/client';
import type { ChatEvent, Notification, User } from '../../service/records';
import type { NativeAdapter } from '../../core/adapter/nativeAdapter';
import { phrasebookStore } from '../../core/i18n/phrasebookStore.svelte';
import { notificationWords } from '../notifications/notificationText';
import { notificationStyleStore, type NotificationStyle } from '../../core/stores/notificationStyleStore.svelte';
import { SIGNED_IN_USER_KEY, type EntityCache } from '../../core/stores/storeContext.svelte';
import { chatPath, isChatOnScreen } from '../../core/paths';
import { overlayText } from './toastText';
import { TrayBadge } from './trayBadge';

/** One entry of the in-app toast list. */
export interface InAppToast {
  /** "<chat id>-<message id>" */
  id: string;
  chatId: bigint;
  sender: User;
  /** as received; may contain markup */
  content: string;
  /** when the message arrived */
  timestamp: Date;
}

export interface AttentionDependencies {
  users: EntityCache['users'];
  /** the signed-in user; read inside an effect, so a reactive read follows sign-in and sign-out */
  user: () => User | undefined;
  currentPath: () => string;
  navigate: (path: string) => void;
  /** the page window, whose focus and blur events tell whether the user is looking */
  focusTarget: EventTarget;
  /** whether the window has focus as the attention starts (focused when not told) */
  hasFocus?: () => boolean;
  /** the service: the chat and notification streams */
  connection: Pick<ServiceConnection, 'subscribe' | 'getSessionId'>;
  /** senders the cache does not hold are looked up (and kept in the cache) through the profiles */
  profiles: Pick<ProfilesService, 'user'>;
  /** the host; undefined in a plain browser */
  adapter: NativeAdapter | undefined;
  notificationStyle?: () => NotificationStyle;
  /** whether the page can be seen at all: a hidden or minimised window shows no chat */
  pageVisible?: () => boolean;
}

interface NewMessage {
  toastId: string;
  chatId: bigint;
  author: bigint;
  content: string;
}

const MAX_TOASTS = 5;

/** Calls the host without waiting; a failure is logged and changes nothing. */
function fireAndForget(failureText: string, call: () => Promise<unknown>): void {
  try {
    call().catch((error) => console.error(failureText, error));
  } catch (error) {
    console.error(failureText, error);
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

/** The new message an event carries, or undefined for other events and malformed ones. */
function newMessageOf(event: ChatEvent): NewMessage | undefined {
  if (!isRecord(event) || event.type !== 'new' || !isRecord(event.message)) return undefined;
  const message = event.message;
  const chatId = typeof event.chatId === 'bigint' ? event.chatId : message.chat;
  if (typeof chatId !== 'bigint' || typeof message.author !== 'bigint' || typeof message.id !== 'bigint') {
    return undefined;
  }
  const content = typeof message.content === 'string' ? message.content : '';
  return { toastId: `${chatId}-${message.id}`, chatId, author: message.author, content };
}

function unknownSender(id: bigint): User {
  return { id, username: 'Unknown' } as User;
}

export class Attention {
  toasts = $state<InAppToast[]>([]);
  windowFocused = $state(true);
  unreadCount = $state(0);

  private readonly notificationStyle;
  private readonly unsubscribes: (() => void)[] = [];
  private signedInId: bigint | undefined;
  /** grows with every change of the signed-in user; a look-up that outlives its user is dropped */
  private signInRound = 0;
  private readonly stopFollowingUser: () => void;
  private readonly trayBadge: TrayBadge;

  constructor(private readonly deps: AttentionDependencies) {
    this.notificationStyle = deps.notificationStyle ?? (() => notificationStyleStore.style);
    // a page started or reloaded in a window in the background is not being looked at: its first
    // messages go to the overlay or the system, not to in-app toasts nobody sees
    this.windowFocused = deps.hasFocus?.() ?? true;
    this.trayBadge = new TrayBadge((unread) => this.sendTrayBadge(unread));
    this.stopFollowingUser = $effect.root(() => {
      $effect(() => {
        const user = deps.user();
        untrack(() => this.followUser(user));
      });
    });
    deps.focusTarget.addEventListener('focus', this.handleFocus);
    deps.focusTarget.addEventListener('blur', this.handleBlur);
  }

  destroy(): void {
    this.stopFollowingUser();
    this.trayBadge.stop();
    this.closeStreams();
    this.deps.focusTarget.removeEventListener('focus', this.handleFocus);
    this.deps.focusTarget.removeEventListener('blur', this.handleBlur);
  }

  /** The close button or the toast's own timer. */
  dismissToast(id: string): void {
    this.toasts = this.toasts.filter((toast) => toast.id !== id);
  }

  /** A click on a toast opens its chat; every toast of that chat goes and the unread state clears. */
  openToastChat(chatId: bigint): void {
    this.deps.navigate(chatPath(chatId));
    this.toasts = this.toasts.filter((toast) => toast.chatId !== chatId);
    this.clearUnread();
  }

  private readonly handleFocus = (): void => {
    this.windowFocused = true;
    if (this.unreadCount > 0) this.clearUnread();
  };

  private readonly handleBlur = (): void => {
    this.windowFocused = false;
  };

  private clearUnread(): void {
    this.unreadCount = 0;
    this.trayBadge.clear();
  }

  private sendTrayBadge(unread: number): void {
    const adapter = this.deps.adapter;
    if (!adapter) return;
    const failureText = unread === 0 ? 'Failed to clear tray badge:' : 'Failed to update tray badge:';
    fireAndForget(failureText, () => adapter.updateTrayBadge(unread, 0));
  }

  /** A profile refresh of the same user keeps the streams; another user (or none) replaces them. */
  private followUser(user: User | undefined): void {
    if (user) this.deps.users.set(SIGNED_IN_USER_KEY, user);
    if (user?.id === this.signedInId) return;
    this.signedInId = user?.id;
    this.signInRound += 1;
    this.closeStreams();
    if (!user) {
      // nothing of the previous user stays on screen or in the tray
      this.toasts = [];
      if (this.unreadCount > 0) this.clearUnread();
      return;
    }
    this.openStreams();
  }

  private openStreams(): void {
    const connection = this.deps.connection;
    if (!connection.getSessionId()) return;
    this.unsubscribes.push(
      connection.subscribe('listenForChatMessages', { message: (event) => this.handleChatEvent(event) }),
      connection.subscribe('listenForNotifications', { message: (notification) => this.handleNotification(notification) }),
    );
  }

  private closeStreams(): void {
    for (const unsubscribe of this.unsubscribes.splice(0)) unsubscribe();
  }

  private handleChatEvent(event: ChatEvent): void {
    const message = newMessageOf(event);
    if (!message) return;
    if (this.isSeen(message.chatId)) return;
    if (message.author === this.signedInId) return;
    const round = this.signInRound;
    this.findSender(message.author)
      .then((sender) => {
        if (round === this.signInRound) this.announce(message, sender);
      })
      .catch((error) => console.error('Failed to handle chat message:', error));
  }

  /** A message of the chat on screen is seen only while the window can be seen. */
  private isSeen(chatId: bigint): boolean {
    const visible = this.deps.pageVisible?.() ?? document.visibilityState === 'visible';
    return visible && isChatOnScreen(this.deps.currentPath(), chatId);
  }

  private async findSender(author: bigint): Promise<User> {
    const cached = this.deps.users.get(author);
    if (cached) return cached;
    try {
      return await this.deps.profiles.user(author);
    } catch (error) {
      console.error('Failed to fetch message sender:', error);
      return unknownSender(author);
    }
  }

  private announce(message: NewMessage, sender: User): void {
    this.unreadCount += 1;
    this.trayBadge.show(this.unreadCount);
    const adapter = this.deps.adapter;
    if (this.windowFocused) this.pushToast(message, sender);
    else if (adapter) this.announceInBackground(adapter, message, sender);
  }

  /** Appends a toast; the oldest goes first once five are shown. A repeated message replaces its toast. */
  private pushToast(message: NewMessage, sender: User): void {
    const toast: InAppToast = {
      id: message.toastId,
      chatId: message.chatId,
      sender,
      content: message.content,
      timestamp: new Date(),
    };
    const others = this.toasts.filter((existing) => existing.id !== toast.id);
    this.toasts = [...others.slice(-(MAX_TOASTS - 1)), toast];
  }

  private announceInBackground(adapter: NativeAdapter, message: NewMessage, sender: User): void {
    const text = overlayText(message.content);
    if (this.notificationStyle() === 'themed') {
      const toast = {
        id: message.toastId,
        senderName: sender.username,
        senderAvatar: sender.profilePicture || null,
        content: text,
        chatId: message.chatId.toString(),
      };
      fireAndForget('Failed to show themed toast:', () => adapter.showThemedToast(toast));
      return;
    }
    fireAndForget('Failed to show notification:', () =>
      adapter.showNotification('Message from ' + sender.username, text),
    );
  }

  private handleNotification(notification: Notification): void {
    if (this.windowFocused || !isRecord(notification)) return;
    const adapter = this.deps.adapter;
    if (!adapter) return;
    const service = {
      ...notification,
      title: typeof notification.title === 'string' ? notification.title : '',
      body: typeof notification.body === 'string' ? notification.body : '',
    };
    const { title, body } = notificationWords(service, phrasebookStore.current);
    fireAndForget('Failed to show notification:', () => adapter.showNotification(title, body));
  }
}
