// The feed's layout choice, kept in local storage under "feedLayout"; other stored values are ignored.
import { readLocal, writeLocal } from '../core/stores/persisted';

export type FeedLayout = 'linear' | 'masonry';

const STORAGE_KEY = 'feedLayout';

export function readFeedLayout(): FeedLayout {
  const stored = readLocal(STORAGE_KEY);
  return stored === 'masonry' ? 'masonry' : 'linear';
}

export function storeFeedLayout(layout: FeedLayout): void {
  writeLocal(STORAGE_KEY, layout);
}
