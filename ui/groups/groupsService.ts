// The groups area's operations on the service. Memberships and groups are written into the entity
// cache only once the service confirmed them; a private group answers a join with a request (a
// membership that grants nothing yet), which is remembered apart.
import { perApp } from '../core/areaService';
import type { AuthStore } from '../core/session/authStore.svelte';
import { cacheGroups, pairKey, type EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Group, User } from '../service/records';
import { cachedGroup } from './groupLookup';
import { joinRequests } from './groupMembership';
import { isValidGroupSlug } from './groupRules';

export class GroupsService {
  constructor(
    private readonly client: ServiceClient,
    private readonly cache: EntityCache,
    private readonly auth: Pick<AuthStore, 'user'>,
  ) {}

  /**
   * The group a "/g/<slug or id>" path names: from the cache, else from the service, which also
   * finds public groups the user has not joined. Undefined when the service knows none.
   */
  async find(segment: string): Promise<Group | undefined> {
    const cached = cachedGroup(this.cache, segment);
    if (cached) return cached;
    let group: Group | undefined;
    try {
      if (/^\d{1,19}$/.test(segment)) group = await this.client.getGroup(BigInt(segment));
      else if (isValidGroupSlug(segment)) group = await this.client.getGroupBySlug(segment);
    } catch (error) {
      if (!(error instanceof Error && error.message === 'Not Found')) throw error;
    }
    if (group) this.cache.groups.set(group.id, group);
    return group;
  }

  /**
   * A page of the directory, every group (and the requests waiting) for those signed in, the
   * public groups otherwise; undefined when it failed (logged).
   */
  async directory(skip: number, limit: number): Promise<Group[] | undefined> {
    try {
      const groups = await this.directoryPage(skip, limit);
      for (const group of groups) this.cache.groups.set(group.id, group);
      return groups;
    } catch (error) {
      console.error('Failed to load groups:', error);
      return undefined;
    }
  }

  private async directoryPage(skip: number, limit: number): Promise<Group[]> {
    if (!this.auth.user) return (await this.client.listGroupsUnauthenticated({ skip, limit })).groups ?? [];
    const answer = (await this.client.listGroups({ skip, limit })) as { groups?: Group[]; requested?: bigint[] };
    for (const id of answer.requested ?? []) joinRequests(this.cache).add(id);
    return answer.groups ?? [];
  }

  /** The group's members, kept in the cache; none when the list failed (logged). */
  async members(groupId: bigint): Promise<User[]> {
    try {
      const { users } = await this.client.listGroupMembers({ groupId });
      for (const user of users) this.cache.users.set(user.id, user);
      return users;
    } catch (error) {
      console.error('Failed to load group members:', error);
      return [];
    }
  }

  /**
   * A new group, listed with the groups the user is in (the owner's membership comes with that
   * list); a refusal is thrown for the dialog to show.
   */
  async create(fields: { name: string; slug: string; private: boolean }): Promise<Group> {
    const group = await this.client.createGroup(fields);
    const mine = await this.client.listGroupsImIn();
    cacheGroups(this.cache, [group, ...mine.groups], mine.groupMemberships);
    return group;
  }

  /** Joins the group, or asks to when it is private; a refusal is logged and changes nothing. */
  async join(group: Group): Promise<void> {
    const user = this.auth.user;
    if (!user) return;
    try {
      const membership = await this.client.joinGroup(group.id);
      if (membership.permissions.length === 0) {
        joinRequests(this.cache).add(group.id);
        return;
      }
      this.cache.groupMemberships.set(pairKey(user.id, group.id), membership);
      this.countMembers(group.id, 1n);
    } catch (error) {
      console.error('Failed to join group:', error);
    }
  }

  /** Leaves the group, or withdraws the request to join it; a refusal is logged and changes nothing. */
  async leave(group: Group): Promise<void> {
    const user = this.auth.user;
    if (!user) return;
    const requests = joinRequests(this.cache);
    const withdrawing = requests.has(group.id);
    try {
      await this.client.leaveGroup(group.id);
    } catch (error) {
      console.error(withdrawing ? 'Failed to withdraw join request:' : 'Failed to leave group:', error);
      return;
    }
    if (requests.delete(group.id)) return;
    this.cache.groupMemberships.delete(pairKey(user.id, group.id));
    this.countMembers(group.id, -1n);
  }

  private countMembers(groupId: bigint, change: bigint): void {
    const group = this.cache.groups.get(groupId);
    if (group) this.cache.groups.set(groupId, { ...group, members: (group.members ?? 0n) + change });
  }
}

export const groupsService = perApp((app) => new GroupsService(app.connection.client, app.cache, app.auth));
