// The platform's badges, loaded into the entity cache once per cache the first time a card needs
// them. A failure is logged and the next card asks again.
import type { ServiceClient } from '../service/client';
import type { EntityCache } from '../core/stores/storeContext.svelte';

const loading = new WeakMap<EntityCache, Promise<void>>();

export function ensureBadges(cache: EntityCache, client: Pick<ServiceClient, 'listBadges'>): Promise<void> {
  const existing = loading.get(cache);
  if (existing) return existing;
  const load = client
    .listBadges({})
    .then((badges) => {
      for (const badge of badges) cache.badges.set(badge.id, badge);
    })
    .catch((error) => {
      loading.delete(cache);
      console.error('Failed to load badges:', error);
    });
  loading.set(cache, load);
  return load;
}
