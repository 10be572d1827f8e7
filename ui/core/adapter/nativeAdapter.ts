// The interface's only gateway to the host. The app context holds it, or nothing in a plain
// browser; callers skip the host action without one, so the same screens run there too.

/** The overlay toast handed to the host. */
export interface ThemedToast {
  id: string;
  senderName: string;
  senderAvatar: string | null;
  content: string;
  chatId: string;
}

export interface NativeAdapter {
  getSession(): Promise<string | undefined>;
  setSession(sessionId: string): Promise<void>;
  clearSession(): Promise<void>;
  showNotification(title: string, body: string): Promise<void>;
  showThemedToast(toast: ThemedToast): Promise<void>;
  hideToastOverlay(): Promise<void>;
  updateTrayBadge(unreadMessages: number, unreadNotifications: number): Promise<void>;
  minimizeToTray(): Promise<void>;
  minimizeWindow(): Promise<void>;
  maximizeWindow(): Promise<void>;
  unmaximizeWindow(): Promise<void>;
  isMaximized(): Promise<boolean>;
  closeWindow(): Promise<void>;
  startDrag(): Promise<void>;
  /** Shows a chat alone in a small window of its own; its id in decimal. */
  openChatWindow(chatId: string): Promise<void>;
  /** ends the program by its quit path */
  quitApp(): Promise<void>;
  onDeepLink(handler: (url: string) => void): Promise<() => void>;
}
