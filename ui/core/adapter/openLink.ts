// Links in shown content open outside the program: in the desktop program through its link
// opener (the system's browser or mail program), in a plain browser in a new tab.
import { findHost } from './kovaHost';

export function openLink(url: string): void {
  const host = findHost();
  if (!host) {
    window.open(url, '_blank', 'noopener');
    return;
  }
  host.invoke('plugin:opener|open_url', { url }).catch((error: unknown) => console.error('Failed to open link:', error));
}
