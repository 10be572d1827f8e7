// The desktop program's own texts (its tray menu and tooltip) in the chosen language. The page owns
// the language and hands them over from the main window; the program shows English until then.
import { findHost, type KovaHost } from '../adapter/kovaHost';
import type { RenderedPhrasebook } from './phrasebookStore.svelte';

export type TrayTexts = Pick<RenderedPhrasebook, 'trayShow' | 'trayQuit' | 'trayUnreadTooltip'>;

export function handTrayLabels(texts: TrayTexts, host: KovaHost | undefined = findHost()): void {
  // pop-out chats and the overlay read the same book; the main window speaks for the program
  if (host?.label !== 'main') return;
  host
    .invoke('set_tray_labels', { show: texts.trayShow, quit: texts.trayQuit, unreadTooltip: texts.trayUnreadTooltip })
    .catch((error: unknown) => console.error('Failed to hand the tray its texts:', error));
}
