import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache, pairKey } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Group, GroupMembership, User } from '../service/records';
import { isMember, joinRequests } from './groupMembership';
import { GroupsService } from './groupsService';

const group = { id: 7n, slug: 'owls', name: 'Owls', members: 3n, private: false } as Group;
const membership = (permissions: GroupMembership['permissions']) =>
  ({ group: 7n, user: 1n, permissions, created: new Date(), updated: new Date() }) as GroupMembership;
const me = { id: 1n, username: 'me' } as User;

/** The groups service over a client holding only `routes`, with `group` cached and `me` signed in unless told. */
function setup(routes: Partial<Record<keyof ServiceClient, (...args: never[]) => Promise<unknown>>>, signedIn = true) {
  const cache = createEntityCache();
  cache.groups.set(group.id, group);
  const client = Object.fromEntries(Object.entries(routes).map(([name, route]) => [name, vi.fn(route)]));
  const service = new GroupsService(client as unknown as ServiceClient, cache, { user: signedIn ? me : undefined });
  return { cache, client, service };
}

afterEach(() => vi.restoreAllMocks());

describe('joining and leaving', () => {
  it('a public group: the membership and the count change once the service agrees', async () => {
    const { cache, service } = setup({ joinGroup: async () => membership(['read', 'write']), leaveGroup: async () => undefined });
    await service.join(group);
    expect(isMember(cache, 1n, 7n)).toBe(true);
    expect(cache.groups.get(7n)?.members).toBe(4n);
    await service.leave(group);
    expect(cache.groupMemberships.has(pairKey(1n, 7n))).toBe(false);
    expect(cache.groups.get(7n)?.members).toBe(3n);
  });

  it('a private group: a request, not a membership; leaving withdraws it', async () => {
    const { cache, service } = setup({ joinGroup: async () => membership([]), leaveGroup: async () => undefined });
    await service.join(group);
    expect(isMember(cache, 1n, 7n)).toBe(false);
    expect(joinRequests(cache).has(7n)).toBe(true);
    expect(cache.groups.get(7n)?.members).toBe(3n);
    await service.leave(group);
    expect(joinRequests(cache).has(7n)).toBe(false);
    expect(cache.groups.get(7n)?.members).toBe(3n);
  });

  it.each([
    ['joining', 'Failed to join group:', false, (service: GroupsService) => service.join(group)],
    ['leaving', 'Failed to leave group:', false, (service: GroupsService) => service.leave(group)],
    ['withdrawing a request', 'Failed to withdraw join request:', true, (service: GroupsService) => service.leave(group)],
  ])('a refusal of %s is logged as "%s" and leaves the cache as it was', async (_name, text, requested, act) => {
    const refuse = async () => {
      throw new Error('Conflict');
    };
    const { cache, service } = setup({ joinGroup: refuse, leaveGroup: refuse });
    cache.groupMemberships.set(pairKey(1n, 7n), membership(requested ? [] : ['read']));
    if (requested) joinRequests(cache).add(7n);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await act(service);
    expect(errors).toHaveBeenCalledWith(text, expect.objectContaining({ message: 'Conflict' }));
    expect(cache.groups.get(7n)?.members).toBe(3n);
    expect(joinRequests(cache).has(7n)).toBe(requested);
    expect(cache.groupMemberships.has(pairKey(1n, 7n))).toBe(true);
  });
});

describe('finding the group a path names', () => {
  it.each([
    ['a cached slug in another case', 'OWLS', 7n, []],
    ['an id', '9', 9n, ['getGroup']],
    ['a slug', 'cats', 9n, ['getGroupBySlug']],
    ['a name no slug can be', 'no such', undefined, []],
  ] as const)('%s', async (_name, segment, found, asked) => {
    const other = { ...group, id: 9n, slug: 'cats' };
    const { cache, client, service } = setup({ getGroup: async () => other, getGroupBySlug: async () => other });
    expect((await service.find(segment))?.id).toBe(found);
    expect(Object.keys(client).filter((route) => client[route].mock.calls.length > 0)).toEqual(asked);
    if (found) expect(cache.groups.has(found)).toBe(true);
  });

  it('a group the service does not know is none; any other failure is thrown', async () => {
    const { service } = setup({
      getGroupBySlug: async () => {
        throw new Error('Not Found');
      },
      getGroup: async () => {
        throw new Error('Internal Server Error');
      },
    });
    expect(await service.find('cats')).toBeUndefined();
    await expect(service.find('9')).rejects.toThrow('Internal Server Error');
  });
});

describe('lists', () => {
  it('the directory: signed in, the requests waiting are remembered; signed out, the public groups', async () => {
    const other = { ...group, id: 9n };
    const signedIn = setup({ listGroups: async () => ({ groups: [other], requested: [12n] }) });
    expect(await signedIn.service.directory(0, 100)).toEqual([other]);
    expect(joinRequests(signedIn.cache).has(12n)).toBe(true);
    expect(signedIn.cache.groups.get(9n)).toEqual(other);

    const signedOut = setup({ listGroupsUnauthenticated: async () => ({ groups: [other] }) }, false);
    expect(await signedOut.service.directory(100, 100)).toEqual([other]);
    expect(signedOut.client.listGroupsUnauthenticated).toHaveBeenCalledWith({ skip: 100, limit: 100 });
  });

  it('a failed list is logged and lists nothing', async () => {
    const fail = async () => {
      throw new Error('Bad Gateway');
    };
    const { service } = setup({ listGroups: fail, listGroupMembers: fail });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await service.directory(0, 100)).toBeUndefined();
    expect(await service.members(7n)).toEqual([]);
    expect(errors.mock.calls.map(([text]) => text)).toEqual(['Failed to load groups:', 'Failed to load group members:']);
  });

  it('members are kept in the cache', async () => {
    const pixel = { id: 5n, username: 'pixel' } as User;
    const { cache, service } = setup({ listGroupMembers: async () => ({ members: [], users: [pixel] }) });
    expect(await service.members(7n)).toEqual([pixel]);
    expect(cache.users.get(5n)).toEqual(pixel);
  });

  it('a new group is cached with the memberships of the groups the user is in', async () => {
    const created = { ...group, id: 20n, slug: 'new' };
    const owner = { ...membership(['read', 'write']), group: 20n };
    const { cache, client, service } = setup({
      createGroup: async () => created,
      listGroupsImIn: async () => ({ groups: [created], groupMemberships: [owner] }),
    });
    expect(await service.create({ name: 'New', slug: 'new', private: true })).toEqual(created);
    expect(client.createGroup).toHaveBeenCalledWith({ name: 'New', slug: 'new', private: true });
    expect(cache.groups.get(20n)).toEqual(created);
    expect(isMember(cache, 1n, 20n)).toBe(true);
  });
});
