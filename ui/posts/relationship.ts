// The relationship menu beside an author's name: its text and its items, each shown under its
// condition; choosing one changes the cache at once and then calls the route without waiting.
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { PhraseKey } from '../core/i18n/phrasebook';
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
  /** the item's phrase */
  label: PhraseKey;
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

/** The phrase of the relation shown beside the author's name. */
export function relationText({ following, friendship }: Relation): PhraseKey {
  if (friendship === 'befriended') return 'relationFriend';
  if (friendship === 'theyOffered') return 'relationWantsToBeFriend';
  if (following) return 'relationFollowed';
  return 'relationAdd';
}

const befriend = (state: FriendshipStatus) => (cache: EntityCache, author: bigint) => cache.myFriendships.set(author, state);

export function relationItems({ following, friendship }: Relation): RelationItem[] {
  const items: (RelationItem | false)[] = [
    following && { label: 'inviteToGroup', comingSoon: true },
    !following && { label: 'follow', apply: (cache, author) => cache.myFollowees.set(author, true), route: 'followUser' },
    friendship === 'befriended' && { label: 'inviteToGame', comingSoon: true },
    friendship === 'none' && { label: 'addFriend', apply: befriend('youOffered'), route: 'createFriendRequest' },
    friendship === 'youOffered' && { label: 'recindFriendshipOfferLabel', apply: befriend('none'), route: 'recindFriendRequest' },
    friendship === 'theyOffered' && { label: 'acceptFriendRequest', apply: befriend('befriended'), route: 'acceptFriendRequest' },
    friendship === 'theyOffered' && { label: 'ignoreFriendRequestLabel', apply: befriend('none'), route: 'declineFriendRequest' },
    following && {
      label: 'abandonLabel',
      destructive: true,
      apply: (cache, author) => cache.myFollowees.set(author, false),
      route: 'unfollowUser',
    },
    friendship === 'befriended' && { label: 'removeFriend', destructive: true, apply: befriend('none'), route: 'deleteFriendship' },
  ];
  return items.filter((item): item is RelationItem => item !== false);
}
