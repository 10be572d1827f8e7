import { describe, expect, it, vi } from 'vitest';
import { createEntityCache, pairKey } from '../core/stores/storeContext.svelte';
import type { Group, GroupMembership } from '../service/records';
import { isMember, joinGroup, joinRequests, leaveGroup } from './groupMembership';

const group = { id: 7n, slug: 'owls', name: 'Owls', members: 3n, private: false } as Group;
const membership = (permissions: GroupMembership['permissions']) =>
  ({ group: 7n, user: 1n, permissions, created: new Date(), updated: new Date() }) as GroupMembership;

describe('joining and leaving', () => {
  it('a public group: the membership and the count change once the service agrees', async () => {
    const cache = createEntityCache();
    cache.groups.set(group.id, group);
    await joinGroup(cache, { joinGroup: async () => membership(['read', 'write']) }, 1n, group);
    expect(isMember(cache, 1n, 7n)).toBe(true);
    expect(cache.groups.get(7n)?.members).toBe(4n);
    await leaveGroup(cache, { leaveGroup: async () => undefined }, 1n, group);
    expect(cache.groupMemberships.has(pairKey(1n, 7n))).toBe(false);
    expect(cache.groups.get(7n)?.members).toBe(3n);
  });

  it('a private group: a request, not a membership; leaving withdraws it', async () => {
    const cache = createEntityCache();
    cache.groups.set(group.id, group);
    await joinGroup(cache, { joinGroup: async () => membership([]) }, 1n, group);
    expect(isMember(cache, 1n, 7n)).toBe(false);
    expect(joinRequests(cache).has(7n)).toBe(true);
    expect(cache.groups.get(7n)?.members).toBe(3n);
    await leaveGroup(cache, { leaveGroup: async () => undefined }, 1n, group);
    expect(joinRequests(cache).has(7n)).toBe(false);
    expect(cache.groups.get(7n)?.members).toBe(3n);
  });

  it('a refusal leaves the cache as it was', async () => {
    const cache = createEntityCache();
    cache.groups.set(group.id, group);
    const refuse = vi.fn(async () => {
      throw new Error('Conflict');
    });
    await expect(joinGroup(cache, { joinGroup: refuse }, 1n, group)).rejects.toThrow('Conflict');
    expect(isMember(cache, 1n, 7n)).toBe(false);
    expect(cache.groups.get(7n)?.members).toBe(3n);
  });
});
