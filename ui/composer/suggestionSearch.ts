// Asking the service for mention suggestions: one route per kind. What comes back goes into the
// entity cache (so finished mentions of those users are recognised) and becomes list items.
// Records without an id or without the field a pick inserts are dropped; an answer that is not a
// list is an error.
import { perApp } from '../core/areaService';
import type { ServiceClient } from '../service/client';
import type { Game, Group, User } from '../service/records';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { MentionKind } from './mentionMatch';

export interface SuggestionItem {
  /** unique within one list */
  key: string;
  picture: string | undefined;
  label: string;
  /** users: "@" and the username */
  detail: string | undefined;
  /** what a pick puts after the trigger */
  insert: string;
}

export type SuggestionSearch = (kind: MentionKind, query: string) => Promise<SuggestionItem[]>;

export type SuggestClient = Pick<ServiceClient, 'suggestUsers' | 'suggestGroups' | 'suggestGames'>;
export type SuggestCache = Pick<EntityCache, 'users' | 'groups' | 'games'>;

type Shown = Partial<Record<'profilePicture' | 'icon' | 'thumbnail' | 'name' | 'title' | 'username', unknown>>;

function firstText(...values: unknown[]): string | undefined {
  return values.find((value): value is string => typeof value === 'string' && value !== '');
}

function item(kind: MentionKind, id: bigint | number, record: Shown, insert: string): SuggestionItem {
  return {
    key: `${kind}-${id}`,
    picture: firstText(record.profilePicture, record.icon, record.thumbnail),
    label: firstText(record.name, record.title, record.username) ?? 'Unknown',
    detail: kind === 'user' ? '@' + insert : undefined,
    insert,
  };
}

/** The records of an answer that carry an id of the given type and the inserted field, each id once. */
function usable<T extends object>(answer: unknown, kind: MentionKind, idType: 'bigint' | 'number', field: 'username' | 'slug'): T[] {
  if (!Array.isArray(answer)) throw new TypeError(`The ${kind} suggestions are not a list`);
  const seen = new Set<unknown>();
  return answer.filter((record: unknown): record is T => {
    if (typeof record !== 'object' || record === null) return false;
    const { id, [field]: inserted } = record as Record<string, unknown>;
    if (typeof id !== idType || typeof inserted !== 'string' || inserted === '' || seen.has(id)) return false;
    seen.add(id);
    return true;
  });
}

export function createSuggestionSearch(client: SuggestClient, cache: SuggestCache): SuggestionSearch {
  return async (kind, query) => {
    if (kind === 'user') {
      const users = usable<User>(await client.suggestUsers(query), kind, 'bigint', 'username');
      for (const user of users) cache.users.set(user.id, user);
      return users.map((user) => item(kind, user.id, user, user.username));
    }
    if (kind === 'group') {
      const groups = usable<Group>(await client.suggestGroups(query), kind, 'bigint', 'slug');
      for (const group of groups) cache.groups.set(group.id, group);
      return groups.map((group) => item(kind, group.id, group, group.slug));
    }
    const games = usable<Game>(await client.suggestGames(query), kind, 'number', 'slug');
    for (const game of games) cache.games.set(game.id, game);
    return games.map((game) => item(kind, game.id, game, game.slug));
  };
}

/** The composer's suggestion search on the app's service and cache, one per app context. */
export const suggestionSearch = perApp((app) => createSuggestionSearch(app.connection.client, app.cache));
