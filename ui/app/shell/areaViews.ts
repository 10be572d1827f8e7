// Every area's page is its own chunk: it loads when its path is first opened, and all of them
// are fetched once the program is idle after start-up, so a later click finds them ready.
import type { Component } from 'svelte';
import { loadMessagesView } from '../../chats';
import { loadGamesView } from '../../games';
import { loadGroupsView, loadGroupView } from '../../groups';
import { loadFeedView, loadPostView } from '../../posts';
import { loadProfileView } from '../../profiles';
import { loadShopView } from '../../shop';

type Loader<C> = () => Promise<{ default: C }>;

function once<C>(load: Loader<C>): Loader<C> {
  let loading: Promise<{ default: C }> | undefined;
  return () =>
    (loading ??= load().catch((error: unknown) => {
      loading = undefined; // the next visit tries again
      throw error;
    }));
}

export const areaViews = {
  feed: once(loadFeedView),
  post: once(loadPostView),
  groups: once(loadGroupsView),
  group: once(loadGroupView),
  games: once(loadGamesView),
  messages: once(loadMessagesView),
  notifications: once(() => import('../notifications/NotificationsView.svelte')),
  settings: once(() => import('../settings/SettingsView.svelte')),
  shop: once(loadShopView),
  profile: once(loadProfileView),
} satisfies Record<string, Loader<Component<never>>>;

/** Fetches every area's chunk when the browser is idle; failures wait for the visit that needs them. */
export function prefetchAreaViews(): void {
  const idle = window.requestIdleCallback ?? ((run: () => void) => setTimeout(run, 200));
  idle(() => {
    for (const load of Object.values(areaViews)) load().catch(() => {});
  });
}
