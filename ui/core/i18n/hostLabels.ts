// The desktop program's own texts in the chosen language: its tray menu and tooltip, and the parts
// of its windows the page does not draw (the question before a call uses a camera, microphone or
// screen, and the right-click menu). The page owns the language and hands them over from the main
// window; the program shows English until then.
import { findHost, type KovaHost } from '../adapter/kovaHost';
import type { RenderedPhrasebook } from './phrasebookStore.svelte';

export type TrayTexts = Pick<RenderedPhrasebook, 'trayShow' | 'trayQuit' | 'trayUnreadTooltip'>;

// pop-out chats and the overlay read the same book; the main window speaks for the program
function programHost(host: KovaHost | undefined): KovaHost | undefined {
  return host?.label === 'main' ? host : undefined;
}

export function handTrayLabels(texts: TrayTexts, host: KovaHost | undefined = findHost()): void {
  programHost(host)
    ?.invoke('set_tray_labels', { show: texts.trayShow, quit: texts.trayQuit, unreadTooltip: texts.trayUnreadTooltip })
    .catch((error: unknown) => console.error('Failed to hand the tray its texts:', error));
}

/** The command's keys and the phrasebook keys they are read from. */
const WINDOW_LABEL_KEYS = {
  permissionTitle: 'permissionTitle',
  permissionDeny: 'permissionDeny',
  permissionAllow: 'permissionAllow',
  microphoneQuestion: 'permissionMicrophoneQuestion',
  microphoneDetail: 'permissionMicrophoneDetail',
  cameraQuestion: 'permissionCameraQuestion',
  cameraDetail: 'permissionCameraDetail',
  microphoneAndCameraQuestion: 'permissionMicrophoneAndCameraQuestion',
  microphoneAndCameraDetail: 'permissionMicrophoneAndCameraDetail',
  screenQuestion: 'permissionScreenQuestion',
  screenDetail: 'permissionScreenDetail',
  menuCut: 'contextMenuCut',
  menuCopy: 'contextMenuCopy',
  menuPaste: 'contextMenuPaste',
  menuDelete: 'contextMenuDelete',
  menuSelectAll: 'contextMenuSelectAll',
  menuCopyLink: 'contextMenuCopyLink',
  menuCopyImage: 'contextMenuCopyImage',
} as const;

export type WindowTexts = Pick<RenderedPhrasebook, (typeof WINDOW_LABEL_KEYS)[keyof typeof WINDOW_LABEL_KEYS]>;

/** `language` is the code of the book the texts come from; the program names it in its log. */
export function handWindowLabels(language: string, texts: WindowTexts, host: KovaHost | undefined = findHost()): void {
  const labels = Object.fromEntries(Object.entries(WINDOW_LABEL_KEYS).map(([key, phrase]) => [key, texts[phrase]]));
  programHost(host)
    ?.invoke('set_window_labels', { language, ...labels })
    .catch((error: unknown) => console.error('Failed to hand the windows their texts:', error));
}
