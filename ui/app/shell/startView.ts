// The view the program starts on gets a head start: its code loads and its first requests leave
// as soon as the interface is mounted, beside the sign-in check instead of after it. The views take the answers through the app's StartRequests.
import { chatPageRequest, loadChatView } from '../../chats';
import { hotPageRequest } from '../../posts';
import type { ServiceConnection } from '../../service/client';
import { chatPath, popOutChatOf, viewForPath, type PathView } from '../../core/paths';
import type { StartRequests } from '../../core/startRequests';
import { areaViews } from './areaViews';
import { readCurrentPath } from '../../core/navigation/currentPath';

const AREA_OF_VIEW: Record<PathView['kind'], keyof typeof areaViews | undefined> = {
  hot: 'feed',
  post: 'post',
  group: 'group',
  groups: 'groups',
  play: 'games',
  messages: 'messages',
  notifications: 'notifications',
  settings: 'settings',
  shop: 'shop',
  profile: 'profile',
  user: 'profile',
  login: undefined,
};

/** Where this window starts: a pop-out window on its chat, the main window where it was left. */
export function startPathOf(windowPath: string): string {
  const popOutChat = popOutChatOf(windowPath);
  return popOutChat === undefined ? readCurrentPath() : chatPath(popOutChat);
}

function chatOf(view: PathView): bigint | undefined {
  return view.kind === 'messages' || view.kind === 'group' ? view.chatId : undefined;
}

/** Starts loading the code of the start path's view; a failure waits for the view, which reports it. */
export function preloadStartView(path: string): void {
  const view = viewForPath(path);
  const area = AREA_OF_VIEW[view.kind];
  if (area) areaViews[area]().catch(() => {});
  if (chatOf(view) !== undefined) loadChatView().catch(() => {});
}

/**
 * Sends the start's first requests: with a session the sign-in check and the user's groups (for the
 * start's cache fill and, in the main window, the sidebar), and for the start path Hot's first page
 * (for anyone) or a chat's newest page and, for a direct chat, the chat list it is found in.
 */
export function sendStartRequests(requests: StartRequests, path: string, connection: ServiceConnection, popOut = false): void {
  const signedIn = connection.getSessionId() !== '';
  if (signedIn) {
    requests.send('getCurrentUser');
    requests.sendFor(popOut ? 1 : 2, 'listGroupsImIn');
  }
  const view = viewForPath(path);
  if (view.kind === 'hot') requests.send('listHotPosts', hotPageRequest(1));
  const chat = chatOf(view);
  if (chat === undefined || !signedIn) return;
  if (view.kind === 'messages') requests.send('listChats', {});
  requests.send('listChatMessages', chatPageRequest(chat));
}
