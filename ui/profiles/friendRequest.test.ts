import { describe, expect, it } from 'vitest';
import { friendRequestSender, isFriendshipNews } from './friendRequest';

describe('friendship notifications', () => {
  it.each([
    [{ title: 'Friend request', href: '/profile#42' }, 42n],
    [{ title: 'Friend request', href: '/profile' }, undefined],
    [{ title: 'Friend request', href: '/messages/42' }, undefined],
    [{ title: 'Friend request', href: undefined }, undefined],
    [{ title: 'New follower', href: '/profile#42' }, undefined],
  ])('%j comes from %s', (notification, sender) => {
    expect(friendRequestSender(notification)).toBe(sender);
  });

  it('finds news about one friendship only', () => {
    expect(isFriendshipNews({ title: 'New friend', href: '/profile#42' }, 42n)).toBe(true);
    expect(isFriendshipNews({ title: 'Friendship ended', href: '/profile#42' }, 42n)).toBe(true);
    expect(isFriendshipNews({ title: 'New friend', href: '/profile#43' }, 42n)).toBe(false);
    expect(isFriendshipNews({ title: 'New follower', href: '/profile#42' }, 42n)).toBe(false);
  });
});
