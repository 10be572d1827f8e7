// "Pop out chat": a small window of its own, 400 by 600, near the right edge of this one. The
// desktop program makes that window itself; a plain browser opens it as a pop-up.
import type { NativeAdapter } from '../core/adapter/nativeAdapter';
import { chatPopOutPath } from '../core/paths';

const WIDTH = 400;
const HEIGHT = 600;

export function popOutFeatures(screenX: number, screenY: number, outerWidth: number): string {
  const left = screenX + outerWidth - WIDTH - 20;
  const top = screenY + 100;
  return [
    'popup=yes',
    `width=${WIDTH}`,
    `height=${HEIGHT}`,
    `left=${left}`,
    `top=${top}`,
    'resizable=yes',
    'scrollbars=no',
    'toolbar=no',
    'menubar=no',
    'location=no',
    'status=no',
  ].join(',');
}

export function popOutChat(chatId: bigint, adapter: NativeAdapter | undefined): void {
  if (adapter) {
    adapter.openChatWindow(String(chatId)).catch((error: unknown) => console.error('Failed to pop out chat:', error));
    return;
  }
  window.open(chatPopOutPath(chatId), `chat_${chatId}`, popOutFeatures(window.screenX, window.screenY, window.outerWidth));
}
