// The interface's only gateway to the host. Callers test hasNativeAdapter() first and skip the
// host action without one, so the same screens run in a plain browser.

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
  onDeepLink(handler: (url: string) => void): Promise<() => void>;
}

let registered: NativeAdapter | undefined;

export function setNativeAdapter(adapter: NativeAdapter): void {
  registered = adapter;
}

export function getNativeAdapter(): NativeAdapter {
  if (!registered) throw new Error('NativeAdapter not initialized. Call setNativeAdapter() first.');
  return registered;
}

export function hasNativeAdapter(): boolean {
  return registered !== undefined;
}
