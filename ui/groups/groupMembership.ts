// What the entity cache says of the signed-in user's groups: memberships under "<user>~<group>",
// and the requests to join private groups that have not been answered (groupsService.ts writes both).
import { SvelteSet } from 'svelte/reactivity';
import { pairKey, type EntityCache } from '../core/stores/storeContext.svelte';

const requestsByCache = new WeakMap<EntityCache, SvelteSet<bigint>>();

/** The groups the signed-in user asked to join and that have not answered yet. */
export function joinRequests(cache: EntityCache): SvelteSet<bigint> {
  let requests = requestsByCache.get(cache);
  if (!requests) requestsByCache.set(cache, (requests = new SvelteSet()));
  return requests;
}

export function isMember(cache: EntityCache, userId: bigint, groupId: bigint): boolean {
  return (cache.groupMemberships.get(pairKey(userId, groupId))?.permissions.length ?? 0) > 0;
}

/** The groups the user is a member of, as sorted decimal ids joined by commas. */
export function memberGroupIds(cache: EntityCache, userId: bigint): string {
  const prefix = `${userId}~`;
  const ids: string[] = [];
  for (const [key, membership] of cache.groupMemberships) {
    if (key.startsWith(prefix) && membership.permissions.length > 0) ids.push(String(membership.group));
  }
  return ids.sort().join();
}
