// Joining and leaving a group, written into the entity cache only once the service confirmed it:
// the membership under "<user>~<group>" and the group's member count. A private group answers a
// join with a request (a membership that grants nothing yet), which is remembered apart.
import { SvelteSet } from 'svelte/reactivity';
import { pairKey, type EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Group } from '../service/records';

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

function countMembers(cache: EntityCache, groupId: bigint, change: bigint): void {
  const group = cache.groups.get(groupId);
  if (group) cache.groups.set(groupId, { ...group, members: (group.members ?? 0n) + change });
}

export async function joinGroup(
  cache: EntityCache,
  client: Pick<ServiceClient, 'joinGroup'>,
  userId: bigint,
  group: Group,
): Promise<void> {
  const membership = await client.joinGroup(group.id);
  if (membership.permissions.length === 0) {
    joinRequests(cache).add(group.id);
    return;
  }
  cache.groupMemberships.set(pairKey(userId, group.id), membership);
  countMembers(cache, group.id, 1n);
}

/** Leaves the group, or withdraws the request to join it. */
export async function leaveGroup(
  cache: EntityCache,
  client: Pick<ServiceClient, 'leaveGroup'>,
  userId: bigint,
  group: Group,
): Promise<void> {
  await client.leaveGroup(group.id);
  if (joinRequests(cache).delete(group.id)) return;
  cache.groupMemberships.delete(pairKey(userId, group.id));
  countMembers(cache, group.id, -1n);
}
