// Finding the group a "/g/<slug or id>" path names: in the entity cache first, else asking the
// service, which also finds public groups the user has not joined (and private ones, whose
// insides stay with their members).
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Group } from '../service/records';
import { isValidGroupSlug } from './groupRules';

export function cachedGroup(cache: EntityCache, segment: string): Group | undefined {
  const lower = segment.toLowerCase();
  for (const group of cache.groups.values()) {
    if (group.slug.toLowerCase() === lower || String(group.id) === segment) return group;
  }
  return undefined;
}

/** The group, or undefined when the service knows none by that slug or id. */
export async function lookUpGroup(
  cache: EntityCache,
  client: Pick<ServiceClient, 'getGroupBySlug' | 'getGroup'>,
  segment: string,
): Promise<Group | undefined> {
  const cached = cachedGroup(cache, segment);
  if (cached) return cached;
  let group: Group | undefined;
  try {
    if (/^\d{1,19}$/.test(segment)) group = await client.getGroup(BigInt(segment));
    else if (isValidGroupSlug(segment)) group = await client.getGroupBySlug(segment);
  } catch (error) {
    if (!(error instanceof Error && error.message === 'Not Found')) throw error;
  }
  if (group) cache.groups.set(group.id, group);
  return group;
}
