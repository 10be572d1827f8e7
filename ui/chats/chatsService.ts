// The chats area's operations on the service, for its views and the areas around it.
import { perApp } from '../core/areaService';
import type { ServiceClient } from '../service/client';
import type { Chat } from '../service/records';

/** A group's channels, and whether the user may add and change them. */
export interface GroupChannels {
  chats: Chat[];
  canManage: boolean;
}

export class ChatsService {
  constructor(private readonly client: ServiceClient) {}

  /** The group's channels; a failure is logged and lists none. */
  async channelsOf(groupId: bigint): Promise<GroupChannels> {
    try {
      const answer = await this.client.listGroupChats(groupId);
      return { chats: answer.chats ?? [], canManage: answer.canManage === true };
    } catch (error) {
      console.error('Failed to load group chats:', error);
      return { chats: [], canManage: false };
    }
  }
}

export const chatsService = perApp((app) => new ChatsService(app.connection.client));
