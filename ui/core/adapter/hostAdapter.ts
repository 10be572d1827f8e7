// NativeAdapter over the host's page API: the host's commands and the window operations of the
// window whose page makes the call. The commands, their camelCase argument keys and the events are
// declared in tests/vectors/host_contract.json, which this module's tests and the host's read.
import type { KovaHost } from './kovaHost';
import type { NativeAdapter, ThemedToast } from './nativeAdapter';

export function createHostAdapter(host: KovaHost): NativeAdapter {
  const command = async (name: string, args?: Record<string, unknown>): Promise<void> => {
    await host.invoke(name, args);
  };
  const windowOperation = (name: string) => command('plugin:window|' + name);

  return {
    getSession: async () => (await host.invoke<string | null>('get_session')) ?? undefined,
    setSession: (sessionId) => command('set_session', { sessionId }),
    clearSession: () => command('clear_session'),
    showNotification: (title, body) => command('show_notification', { title, body }),
    // Only the toast's own keys travel, whatever else the object carries.
    showThemedToast: (toast) =>
      command('show_themed_toast', {
        id: toast.id,
        senderName: toast.senderName,
        senderAvatar: toast.senderAvatar,
        content: toast.content,
        chatId: toast.chatId,
      } satisfies ThemedToast),
    hideToastOverlay: () => command('hide_toast_overlay'),
    updateTrayBadge: (unreadMessages, unreadNotifications) =>
      command('update_tray_badge', { unreadMessages, unreadNotifications }),
    minimizeToTray: () => command('minimize_to_tray'),
    minimizeWindow: () => windowOperation('minimize'),
    maximizeWindow: () => windowOperation('maximize'),
    unmaximizeWindow: () => windowOperation('unmaximize'),
    isMaximized: async () => (await host.invoke<boolean>('plugin:window|is_maximized')) === true,
    closeWindow: () => windowOperation('close'),
    startDrag: () => windowOperation('start_dragging'),
    openChatWindow: (chatId) => command('open_chat_window', { chatId }),
    quitApp: () => command('quit_app'),
    onDeepLink: (handler) => host.listen<string>('deep-link', (event) => handler(event.payload)),
  };
}
