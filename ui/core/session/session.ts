// The session identifier of the desktop page: one cell beside the connection's override, kept in
// step with the host's session file. The identifier itself never reaches a log.
import type { ClientEnvironment, FetchImplementation, ServiceConnection, SessionStorage } from '../../service/client';
import type { NativeAdapter } from '../adapter/nativeAdapter';

const SESSION_KEY = 'sessionId';

export function presence(sessionId: string | undefined): 'present' | 'absent' {
  return sessionId ? 'present' : 'absent';
}

/** The identifier a "set-cookie" header sets, or undefined when it sets none or an empty one. */
function sessionFromSetCookie(header: string | null): string | undefined {
  return header?.match(/sessionId=([^;]+)/)?.[1];
}

/**
 * The desktop storage hook of the connection: only "sessionId" exists, and it lives in the host's
 * session file. Created before its connection, then attached to it (the override lives there).
 */
export class DesktopSession implements SessionStorage {
  private cell: string | undefined;
  private connection: ServiceConnection | undefined;

  constructor(private readonly adapter: NativeAdapter) {}

  attach(connection: ServiceConnection): void {
    this.connection = connection;
  }

  get(key: string): string {
    return key === SESSION_KEY ? (this.cell ?? '') : '';
  }

  set(key: string, value: string): void {
    if (key !== SESSION_KEY) return;
    this.store(value).catch((error) => console.error('Failed to store session:', error));
  }

  /** Cookie access for the connection: the session cookie is the only one, kept by this hook. */
  readonly cookies: ClientEnvironment['cookies'] = {
    get: (name) => this.get(name) || undefined,
    // the host's session file has no expiry: the lifetime is not needed
    set: (name, value) => this.set(name, value),
  };

  /** Takes a newly issued identifier at once: the cell and the override. */
  adopt(sessionId: string): void {
    this.cell = sessionId;
    this.connection?.setSessionOverride(sessionId);
  }

  /** Empties the cell and the override, then the host's session file. */
  async clear(): Promise<void> {
    this.cell = undefined;
    this.connection?.setSessionOverride(undefined);
    await this.adapter.clearSession();
  }

  /** Loads the identifier stored by the host, before the interface is mounted. */
  async load(): Promise<void> {
    try {
      const stored = await this.adapter.getSession();
      console.log('Loaded session from native storage:', presence(stored));
      if (stored) this.adopt(stored);
    } catch (error) {
      console.error('Failed to load session:', error);
    }
  }

  /** The connection's network function: `bridge`, taking over a session the service sets as a cookie. */
  capturing(bridge: FetchImplementation): FetchImplementation {
    return async (input, init) => {
      const response = await bridge(input, init);
      const sessionId = sessionFromSetCookie(response.headers.get('set-cookie'));
      if (sessionId) {
        this.adopt(sessionId);
        await this.adapter.setSession(sessionId);
      }
      return response;
    };
  }

  /** Stores an identifier (or, when empty, removes it): the cell at once, the override after the host. */
  private async store(value: string): Promise<void> {
    this.cell = value || undefined;
    if (value) {
      await this.adapter.setSession(value);
      this.connection?.setSessionOverride(value);
    } else {
      await this.adapter.clearSession();
      this.connection?.setSessionOverride(undefined);
    }
  }
}
