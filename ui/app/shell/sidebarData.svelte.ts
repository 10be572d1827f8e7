// What the sidebar lists: the user's groups, the current group's chats, the direct chats and the
// internal games. Every load failure is logged and leaves an empty list.
import type { ServiceClient } from '../../service/client';
import type { Chat, Game, Group } from '../../service/records';
import type { StartRequests } from '../../core/startRequests';
import { cacheGroups, type EntityCache } from '../../core/stores/storeContext.svelte';

export class SidebarData {
  groups = $state<Group[]>([]);
  groupsLoading = $state(false);
  groupChats = $state<Chat[]>([]);
  canManageGroup = $state(false);
  games = $state<Game[]>([]);
  gamesLoading = $state(false);

  private groupChatsFor: bigint | undefined;
  private gamesRequested = false;

  constructor(
    private readonly cache: EntityCache,
    private readonly client: ServiceClient,
    // the first load of the groups shares the request the start sent ahead for the window
    private readonly startRequests: Pick<StartRequests, 'call'>,
  ) {}

  async loadGroups(): Promise<void> {
    this.groupsLoading = true;
    try {
      const answer = await this.startRequests.call('listGroupsImIn');
      cacheGroups(this.cache, answer.groups, answer.groupMemberships);
      this.groups = answer.groups;
    } catch (error) {
      console.error('Failed to load groups:', error);
    } finally {
      this.groupsLoading = false;
    }
  }

  clearGroups(): void {
    this.groups = [];
  }

  /** Loads the chats of a group; an answer for a group left meanwhile is dropped. */
  async loadGroupChats(groupId: bigint): Promise<void> {
    this.groupChatsFor = groupId;
    let chats: Chat[] = [];
    let canManage = false;
    try {
      const answer = await this.client.listGroupChats(groupId);
      chats = answer.chats;
      canManage = answer.canManage;
    } catch (error) {
      console.error('Failed to load group chats:', error);
    }
    if (this.groupChatsFor !== groupId) return;
    this.groupChats = chats;
    this.canManageGroup = canManage;
  }

  clearGroupChats(): void {
    this.groupChatsFor = undefined;
    this.groupChats = [];
    this.canManageGroup = false;
  }

  /** Loads the internal games once for the sidebar's lifetime. */
  async loadGamesOnce(): Promise<void> {
    if (this.gamesRequested) return;
    this.gamesRequested = true;
    this.gamesLoading = true;
    try {
      this.games = (await this.client.listGames({ internal: true })).games ?? [];
    } catch (error) {
      console.error('Failed to load games:', error);
    } finally {
      this.gamesLoading = false;
    }
  }
}

/** The group a path names by slug or id, among the listed groups. */
export function groupOfPath(groups: Group[], segment: string): Group | undefined {
  if (!segment) return undefined;
  return groups.find((group) => group.slug === segment || String(group.id) === segment);
}
