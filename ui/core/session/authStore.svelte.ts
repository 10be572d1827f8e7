// Who is signed in: loaded once at start for the stored session, emptied by sign-out.
import { getSessionId, serviceClient } from '../../service/client';
import type { User } from '../../service/records';
import { clearSession, presence } from './session';

function messageOf(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'Authentication failed';
}

export class AuthStore {
  user = $state<User | undefined>(undefined);
  loading = $state(true);
  error = $state<string | undefined>(undefined);
  isLoggedIn = $derived(this.user !== undefined);

  async initialize(): Promise<void> {
    this.loading = true;
    this.error = undefined;
    const sessionId = getSessionId();
    console.log('Auth initialize - sessionId:', presence(sessionId));
    try {
      if (sessionId) await this.loadCurrentUser();
    } catch (error) {
      console.error('Failed to initialize auth:', error);
      this.error = messageOf(error);
      await clearSession().catch((failure) => console.error('Failed to clear session:', failure));
    } finally {
      this.loading = false;
    }
  }

  async logout(): Promise<void> {
    this.loading = true;
    try {
      await serviceClient.logoutUser();
    } catch (error) {
      console.error('Logout API error:', error);
    }
    try {
      await clearSession();
    } finally {
      this.user = undefined;
      this.loading = false;
    }
  }

  private async loadCurrentUser(): Promise<void> {
    const response = await serviceClient.getCurrentUser();
    console.log('Got current user:', response);
    this.user = response.user;
  }
}

export const authStore = new AuthStore();
