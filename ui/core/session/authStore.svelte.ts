// Who is signed in: loaded once at start for the stored session, emptied by sign-out.
import { RouteError, type ServiceConnection } from '../../service/client';
import type { User } from '../../service/records';
import type { StartRequests } from '../startRequests';
import { presence } from './session';

function messageOf(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'Authentication failed';
}

export interface AuthDependencies {
  connection: ServiceConnection;
  /** forgets the session here and with the host */
  clearSession: () => Promise<void>;
  /** the signed-in user may have been asked for while the page started */
  startRequests?: Pick<StartRequests, 'call'>;
}

export class AuthStore {
  user = $state<User | undefined>(undefined);
  loading = $state(true);
  error = $state<string | undefined>(undefined);
  isLoggedIn = $derived(this.user !== undefined);

  constructor(private readonly deps: AuthDependencies) {}

  async initialize(): Promise<void> {
    this.loading = true;
    this.error = undefined;
    const sessionId = this.deps.connection.getSessionId();
    console.log('Auth initialize - sessionId:', presence(sessionId));
    try {
      if (sessionId) await this.loadCurrentUser();
    } catch (error) {
      console.error('Failed to initialize auth:', error);
      this.error = messageOf(error);
      // only a session the service answered for is forgotten: a request that got no answer (the
      // network, the service not up yet) keeps it for the next try
      if (!(error instanceof RouteError)) return;
      await this.deps.clearSession().catch((failure) => console.error('Failed to clear session:', failure));
    } finally {
      this.loading = false;
    }
  }

  async logout(): Promise<void> {
    this.loading = true;
    try {
      await this.deps.connection.client.logoutUser();
    } catch (error) {
      console.error('Logout API error:', error);
    }
    try {
      await this.deps.clearSession();
    } finally {
      this.user = undefined;
      this.loading = false;
    }
  }

  private async loadCurrentUser(): Promise<void> {
    const { startRequests, connection } = this.deps;
    const response = await (startRequests ? startRequests.call('getCurrentUser') : connection.client.getCurrentUser());
    console.log('Got current user:', response);
    this.user = response.user;
  }
}
