// The chats area's operations on the service, for its views and the areas around it.
import { perApp } from '../core/areaService';
import type { ServiceClient } from '../service/client';
import type { Chat, ChatCandidate } from '../service/records';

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

  /** A new channel of the group; a refusal is thrown for the dialog to show. */
  createChannel(groupId: bigint, name: string): Promise<Chat> {
    return this.client.createGroupChat({ groupId, name });
  }

  /**
   * Whom to write to: friends first, then people one follows or who follow one, then anyone whose
   * name starts with `query`; none when the list failed (logged) or came back as no list.
   */
  async candidates(query: string): Promise<ChatCandidate[]> {
    try {
      const found = await this.client.listChatCandidates(query ? { query } : {});
      return Array.isArray(found) ? found : [];
    } catch (error) {
      console.error('Failed to load chat candidates:', error);
      return [];
    }
  }

  /** The direct chat with the user, started when there is none; a refusal is thrown for the dialog to show. */
  directChatWith(userId: bigint): Promise<Chat> {
    return this.client.createChat({ user: userId });
  }
}

export const chatsService = perApp((app) => new ChatsService(app.connection.client));
