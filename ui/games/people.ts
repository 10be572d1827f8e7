// The users the games' lists show, fetched when the users store does not hold them yet.
import type { AppContext } from '../core/appContext';
import { SIGNED_IN_USER_KEY } from '../core/stores/storeContext.svelte';

export async function ensureUsers(app: AppContext, ids: bigint[]): Promise<void> {
  const missing = [...new Set(ids)].filter((id) => !app.cache.users.has(id));
  if (missing.length === 0) return;
  try {
    for (const user of await app.connection.client.getUsers(missing)) app.cache.users.set(user.id, user);
  } catch (error) {
    console.error('Failed to load users:', error);
  }
}

/** The signed-in user's picture address, when it has one. */
export function myPicture(app: AppContext): string | undefined {
  return app.cache.users.get(SIGNED_IN_USER_KEY)?.profilePicture;
}
