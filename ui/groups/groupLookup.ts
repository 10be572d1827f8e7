// The group a "/g/<slug or id>" path names, among those the entity cache holds (the slug in any
// case); the groups service asks the service for the others.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { Group } from '../service/records';

export function cachedGroup(cache: EntityCache, segment: string): Group | undefined {
  const lower = segment.toLowerCase();
  for (const group of cache.groups.values()) {
    if (group.slug.toLowerCase() === lower || String(group.id) === segment) return group;
  }
  return undefined;
}
