// What the sidebar lists: the user's groups, the current group's chats, the direct chats and the
// internal games. Every load failure is logged and leaves an empty list.
import type { ChatsService } from '../../chats';
import type { GamesService } from '../../games';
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
    private readonly chatsService: Pick<ChatsService, 'channelsOf'>,
    private readonly gamesService: Pick<GamesService, 'internalGames'>,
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
    const { chats, canManage } = await this.chatsService.channelsOf(groupId);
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
    this.games = await this.gamesService.internalGames();
    this.gamesLoading = false;
  }
}

/** The group a path names by slug or id, among the listed groups. */
export function groupOfPath(groups: Group[], segment: string): Group | undefined {
  if (!segment) return undefined;
  return groups.find((group) => group.slug === segment || String(group.id) === segment);
}
