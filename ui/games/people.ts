// The people the games' lists show, as the entity cache holds them.
import type { AppContext } from '../core/appContext';
import { SIGNED_IN_USER_KEY } from '../core/stores/storeContext.svelte';

/** The signed-in user's picture address, when it has one. */
export function myPicture(app: AppContext): string | undefined {
  return app.cache.users.get(SIGNED_IN_USER_KEY)?.profilePicture;
}
