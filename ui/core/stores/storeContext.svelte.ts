// The entity cache: reactive maps of service records shared by every view below the root.
// Record ids are bigints, which maps compare by value, so 12n written by one view is found by
// another; memberships and reactions use "<user id>~<group or post id>" texts.
import { SvelteMap } from 'svelte/reactivity';
import type {
  Achievement,
  AchievementGrant,
  Badge,
  File,
  FriendshipStatus,
  Game,
  Group,
  GroupMembership,
  Leaderboard,
  Notification,
  Post,
  Reaction,
  Score,
  User,
} from '../../service/records';
import { getApp } from '../appContext';

export interface EntityCache {
  /** -1n: the signed-in user; -2n: the deleted-user placeholder */
  users: SvelteMap<bigint, User>;
  posts: SvelteMap<bigint, Post>;
  files: SvelteMap<bigint, File>;
  groups: SvelteMap<bigint, Group>;
  /** games are numbered, not 64-bit: keyed by their number id */
  games: SvelteMap<number, Game>;
  /** keyed by pairKey(member, group) */
  groupMemberships: SvelteMap<string, GroupMembership>;
  /** keyed by pairKey(user, post) */
  reactions: SvelteMap<string, Reaction>;
  badges: SvelteMap<bigint, Badge>;
  notifications: SvelteMap<bigint, Notification>;
  achievements: SvelteMap<bigint, Achievement>;
  achievementGrants: SvelteMap<bigint, AchievementGrant>;
  scores: SvelteMap<bigint, Score>;
  leaderboards: SvelteMap<bigint, Leaderboard>;
  myFollowers: SvelteMap<bigint, true>;
  myFollowees: SvelteMap<bigint, boolean>;
  myFriendships: SvelteMap<bigint, FriendshipStatus>;
}

export const SIGNED_IN_USER_KEY = -1n;
export const DELETED_USER_KEY = -2n;

const EPOCH_2000 = '2000-01-01T00:00:00.000Z';

/** The key of a membership or a reaction: "<user id>~<group or post id>". */
export function pairKey(user: bigint, other: bigint): string {
  return `${user}~${other}`;
}

/** Shown for authors that no longer exist. */
function deletedUser(): User {
  return {
    id: DELETED_USER_KEY,
    username: 'deleted',
    name: '[deleted]',
    slug: 'deleted',
    bot: true,
    staff: true,
    live: false,
    chatColor: 'FFFFFF',
    points: 0n,
    postCount: 0n,
    groupLimit: 0,
    joined: new Date(EPOCH_2000),
    lastLogin: new Date(EPOCH_2000),
    lastSuper: new Date(EPOCH_2000),
    created: new Date(EPOCH_2000),
  };
}

export function createEntityCache(): EntityCache {
  return {
    users: new SvelteMap([[DELETED_USER_KEY, deletedUser()]]),
    posts: new SvelteMap(),
    files: new SvelteMap(),
    groups: new SvelteMap(),
    games: new SvelteMap(),
    groupMemberships: new SvelteMap(),
    reactions: new SvelteMap(),
    badges: new SvelteMap(),
    notifications: new SvelteMap(),
    achievements: new SvelteMap(),
    achievementGrants: new SvelteMap(),
    scores: new SvelteMap(),
    leaderboards: new SvelteMap(),
    myFollowers: new SvelteMap(),
    myFollowees: new SvelteMap(),
    myFriendships: new SvelteMap(),
  };
}

/** The cache of the app context (see appContext.ts). */
export function getStores(): EntityCache {
  return getApp().cache;
}

/** Puts groups and memberships from a listGroupsImIn answer into the cache. */
export function cacheGroups(cache: EntityCache, groups: Group[], memberships: GroupMembership[] = []): void {
  for (const group of groups) cache.groups.set(group.id, group);
  for (const membership of memberships) {
    cache.groupMemberships.set(pairKey(membership.user, membership.group), membership);
  }
}
