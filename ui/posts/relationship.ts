// The relationship menu beside an author's name: its text and its items, each shown under its
// condition; choosing one changes the cache at once and then calls the route without waiting.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { FriendshipStatus } from '../service/records';

export type RelationRoute =
  | 'followUser'
  | 'unfollowUser'
  | 'createFriendRequest'
  | 'recindFriendRequest'
  | 'acceptFriendRequest'
  | 'declineFriendRequest'
  | 'deleteFriendship';

export interface RelationItem {
  label: string;
  comingSoon?: boolean;
  destructive?: boolean;
  /** the cache change, then the route */
  apply?: (cache: EntityCache, author: bigint) => void;
  route?: RelationRoute;
}

export interface Relation {
  following: boolean;
  friendship: FriendshipStatus;
}

export function relationOf(cache: EntityCache, author: bigint): Relation {
  return { following: cache.myFollowees.get(author) === true, friendship: cache.myFriendships.get(author) ?? 'none' };
}

export function relationText({ following, friendship }: Relation): string {
  if (friendship === 'befriended') return 'friend';
  if (friendship === 'theyOffered') return 'wants to be your friend';
  if (following) return 'followed';
  return 'add';
}

const befriend = (state: FriendshipStatus) => (cache: EntityCache, author: bigint) => cache.myFriendships.set(author, state);

export function relationItems({ following, friendship }: Relation): RelationItem[] {
  const items: (RelationItem | false)[] = [
    following && { label: 'Invite to group', comingSoon: true },
    !following && { label: 'Follow', apply: (cache, author) => cache.myFollowees.set(author, true), route: 'followUser' },
    friendship === 'befriended' && { label: 'Invite to game', comingSoon: true },
    friendship === 'none' && { label: 'Add friend', apply: befriend('youOffered'), route: 'createFriendRequest' },
    friendship === 'youOffered' && { label: 'Recind friendship offer', apply: befriend('none'), route: 'recindFriendRequest' },
    friendship === 'theyOffered' && { label: 'Accept friend request', apply: befriend('befriended'), route: 'acceptFriendRequest' },
    friendship === 'theyOffered' && { label: 'Ignore friend request', apply: befriend('none'), route: 'declineFriendRequest' },
    following && {
      label: 'Abandon',
      destructive: true,
      apply: (cache, author) => cache.myFollowees.set(author, false),
      route: 'unfollowUser',
    },
    friendship === 'befriended' && { label: 'Remove friend', destructive: true, apply: befriend('none'), route: 'deleteFriendship' },
  ];
  return items.filter((item): item is RelationItem => item !== false);
}
