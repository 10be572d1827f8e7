// How messages are announced while the window is in the background: system notifications ("os")
// or the themed overlay window ("themed").
import { oneOf, readLocal, writeLocal } from './persisted';

export const NOTIFICATION_STYLES = ['os', 'themed'] as const;
export type NotificationStyle = (typeof NOTIFICATION_STYLES)[number];

const STORAGE_KEY = 'kova-notification-style';

export class NotificationStyleStore {
  style = $state<NotificationStyle>(oneOf(NOTIFICATION_STYLES, readLocal(STORAGE_KEY)) ?? 'os');

  setStyle(style: NotificationStyle): void {
    this.style = style;
    writeLocal(STORAGE_KEY, style);
  }
}

export const notificationStyleStore = new NotificationStyleStore();
