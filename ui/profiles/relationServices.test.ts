// The friendship and follow operations: each change reaches its route and is recorded as a usage
// event only once the service accepted it.
import { describe, expect, it, vi } from 'vitest';
import type { ServiceClient } from '../service/client';
import { FollowService } from './followService';
import { FriendshipService } from './friendshipService';

const pixel = { id: 7n, username: 'pixel' };

function fakeClient(refuse = false) {
  const route = vi.fn(async () => {
    if (refuse) throw new Error('Conflict');
  });
  const trackAnalytic = vi.fn(async (_event: unknown) => undefined);
  const client = new Proxy({ trackAnalytic } as Record<string, unknown>, { get: (target, name: string) => target[name] ?? route });
  return { client: client as unknown as ServiceClient, route, trackAnalytic };
}

const operations = [
  ['request', 'createFriendRequest', 'friend_request', 'befriend_user_button', { requestType: 'create' }],
  ['accept', 'acceptFriendRequest', 'friend_accept', 'accept_friend_request_button', {}],
  ['decline', 'declineFriendRequest', 'button_click', 'decline_friend_request_button', { action: 'decline' }],
  ['rescind', 'recindFriendRequest', 'button_click', 'rescind_friend_request_button', { action: 'rescind' }],
  ['end', 'deleteFriendship', 'button_click', 'delete_friendship_button', { action: 'defriend' }],
  ['follow', 'followUser', 'follow_user', 'follow_user_button', {}],
  ['unfollow', 'unfollowUser', 'unfollow_user', 'follow_user_button', {}],
] as const;

function run(client: ServiceClient, operation: (typeof operations)[number][0]): Promise<void> {
  if (operation === 'follow' || operation === 'unfollow') return new FollowService(client)[operation](pixel);
  return new FriendshipService(client)[operation](pixel);
}

describe('friendship and follow operations', () => {
  it.each(operations)('%s calls %s and records %s from %s', async (operation, _route, action, component, extra) => {
    const { client, route, trackAnalytic } = fakeClient();
    await run(client, operation);
    expect(route).toHaveBeenCalledWith(7n);
    expect(trackAnalytic).toHaveBeenCalledWith({ action, component, data: { targetUserId: 7n, targetUsername: 'pixel', ...extra } });
  });

  it.each(operations.map(([operation]) => operation))('a refused %s is thrown and records nothing', async (operation) => {
    const { client, trackAnalytic } = fakeClient(true);
    await expect(run(client, operation)).rejects.toThrow('Conflict');
    expect(trackAnalytic).not.toHaveBeenCalled();
  });
});
