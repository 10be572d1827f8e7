// Following someone, asked and changed at the service; each change the user makes is recorded as
// a usage event once the service accepted it.
import { perApp } from '../core/areaService';
import type { ServiceClient } from '../service/client';
import type { User } from '../service/records';
import { trackUserAction } from './usage';

type Someone = Pick<User, 'id' | 'username'>;

export class FollowService {
  constructor(private readonly client: ServiceClient) {}

  /** Whether the signed-in user follows `userId`. */
  isFollowing(userId: bigint): Promise<boolean> {
    return this.client.amIFollowing(userId);
  }

  async follow(user: Someone): Promise<void> {
    await this.client.followUser(user.id);
    trackUserAction(this.client, 'follow_user', 'follow_user_button', user);
  }

  async unfollow(user: Someone): Promise<void> {
    await this.client.unfollowUser(user.id);
    trackUserAction(this.client, 'unfollow_user', 'follow_user_button', user);
  }
}

export const followService = perApp((app) => new FollowService(app.connection.client));
