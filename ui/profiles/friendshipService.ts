// Friendship with someone, asked and changed at the service; each change the user makes is
// recorded as a usage event once the service accepted it.
import { perApp } from '../core/areaService';
import type { ServiceClient } from '../service/client';
import type { FriendshipStatus, User } from '../service/records';
import { trackUserAction } from './usage';

type Someone = Pick<User, 'id' | 'username'>;

export class FriendshipService {
  constructor(private readonly client: ServiceClient) {}

  /** Where the signed-in user and `userId` stand. */
  status(userId: bigint): Promise<FriendshipStatus> {
    return this.client.getFriendshipStatus(userId);
  }

  async request(user: Someone): Promise<void> {
    await this.client.createFriendRequest(user.id);
    trackUserAction(this.client, 'friend_request', 'befriend_user_button', user, { requestType: 'create' });
  }

  async accept(user: Someone): Promise<void> {
    await this.client.acceptFriendRequest(user.id);
    trackUserAction(this.client, 'friend_accept', 'accept_friend_request_button', user);
  }

  async decline(user: Someone): Promise<void> {
    await this.client.declineFriendRequest(user.id);
    trackUserAction(this.client, 'button_click', 'decline_friend_request_button', user, { action: 'decline' });
  }

  /** Withdraws one's own request. */
  async rescind(user: Someone): Promise<void> {
    await this.client.recindFriendRequest(user.id);
    trackUserAction(this.client, 'button_click', 'rescind_friend_request_button', user, { action: 'rescind' });
  }

  async end(user: Someone): Promise<void> {
    await this.client.deleteFriendship(user.id);
    trackUserAction(this.client, 'button_click', 'delete_friendship_button', user, { action: 'defriend' });
  }
}

export const friendshipService = perApp((app) => new FriendshipService(app.connection.client));
