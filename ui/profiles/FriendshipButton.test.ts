import { fireEvent, screen, waitFor } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppContext } from '../core/appContext';
import { renderWithApp, testApp } from '../core/testContext';
import type { FriendshipStatus, User } from '../service/records';
import FollowButton from './FollowButton.svelte';
import FriendRequestActions from './FriendRequestActions.svelte';
import FriendshipButton from './FriendshipButton.svelte';

const pixel = { id: 7n, username: 'pixel' } as User;

function fakeApp(status: FriendshipStatus) {
  const client = {
    getFriendshipStatus: vi.fn(async () => status),
    createFriendRequest: vi.fn(async () => ({ id: '1' })),
    acceptFriendRequest: vi.fn(async () => undefined),
    declineFriendRequest: vi.fn(async () => undefined),
    recindFriendRequest: vi.fn(async () => undefined),
    deleteFriendship: vi.fn(async () => undefined),
    amIFollowing: vi.fn(async () => false),
    followUser: vi.fn(async () => undefined),
    unfollowUser: vi.fn(async () => undefined),
    getUser: vi.fn(async () => pixel),
    trackAnalytic: vi.fn(async (_event: { action: string }) => undefined),
  };
  const connection = { client, subscribe: () => () => {} } as unknown as AppContext['connection'];
  return { app: { ...testApp(), connection }, client };
}

beforeEach(() => vi.restoreAllMocks());

describe('FriendshipButton', () => {
  it.each([
    ['befriended', 'Defriend –', 'deleteFriendship', 'Befriend +'],
    ['none', 'Befriend +', 'createFriendRequest', 'Rescind -'],
    ['theyOffered', 'Accept +', 'acceptFriendRequest', 'Defriend –'],
    ['theyOffered', 'Ignore –', 'declineFriendRequest', 'Befriend +'],
    ['youOffered', 'Rescind -', 'recindFriendRequest', 'Befriend +'],
  ] as const)('%s: "%s" calls %s and shows "%s"', async (status, label, route, after) => {
    const { app, client } = fakeApp(status);
    renderWithApp(FriendshipButton, { user: pixel }, app);
    await fireEvent.click(await screen.findByRole('button', { name: label }));
    await screen.findByRole('button', { name: after });
    expect(client[route]).toHaveBeenCalledWith(7n);
    expect(client.getFriendshipStatus).toHaveBeenCalledOnce();
  });

  it('shows nothing until the service says where the two stand', () => {
    const { app, client } = fakeApp('none');
    client.getFriendshipStatus.mockReturnValue(new Promise(() => {}));
    renderWithApp(FriendshipButton, { user: pixel }, app);
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('takes an answer given in the notifications panel at once', async () => {
    const { app } = fakeApp('theyOffered');
    renderWithApp(FriendshipButton, { user: pixel }, app);
    renderWithApp(FriendRequestActions, { senderId: 7n }, app);
    await fireEvent.click(await screen.findByRole('button', { name: /^Accept$/ }));
    await screen.findByText('You are friends now.');
    await screen.findByRole('button', { name: 'Defriend –' });
  });
});

describe('FollowButton', () => {
  it('follows and stops following, telling its owner each time', async () => {
    const { app, client } = fakeApp('none');
    const onchange = vi.fn();
    renderWithApp(FollowButton, { user: pixel, onchange }, app);
    await fireEvent.click(await screen.findByRole('button', { name: 'Follow +' }));
    await fireEvent.click(await screen.findByRole('button', { name: 'Abandon –' }));
    await screen.findByRole('button', { name: 'Follow +' });
    expect(client.followUser).toHaveBeenCalledWith(7n);
    expect(client.unfollowUser).toHaveBeenCalledWith(7n);
    await waitFor(() => expect(onchange).toHaveBeenCalledTimes(2));
  });
});
