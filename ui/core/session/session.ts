// The session identifier of the running page: one cell beside the service client's override,
// kept in step with the host's session file. The identifier itself never reaches a log.
import { setSessionOverride, type SessionStorage } from '../../service/client';
import { getNativeAdapter, hasNativeAdapter } from '../adapter/nativeAdapter';

const SESSION_KEY = 'sessionId';

let cell: string | undefined;

export function presence(sessionId: string | undefined): 'present' | 'absent' {
  return sessionId ? 'present' : 'absent';
}

/** Takes a newly issued identifier at once: the cell and the override. */
export function adoptSession(sessionId: string): void {
  cell = sessionId;
  setSessionOverride(sessionId);
}

/** Empties the cell and the override, then the host's session file. */
export async function clearSession(): Promise<void> {
  cell = undefined;
  setSessionOverride(undefined);
  if (hasNativeAdapter()) await getNativeAdapter().clearSession();
}

/** Loads the identifier stored by the host, before the interface is mounted. */
export async function loadStoredSession(): Promise<void> {
  if (!hasNativeAdapter()) return;
  try {
    const stored = await getNativeAdapter().getSession();
    console.log('Loaded session from native storage:', presence(stored));
    if (stored) adoptSession(stored);
  } catch (error) {
    console.error('Failed to load session:', error);
  }
}

/** Stores an identifier (or, when empty, removes it): the cell at once, the override after the host. */
async function storeSession(value: string): Promise<void> {
  cell = value || undefined;
  if (!hasNativeAdapter()) return;
  if (value) {
    await getNativeAdapter().setSession(value);
    setSessionOverride(value);
  } else {
    await getNativeAdapter().clearSession();
    setSessionOverride(undefined);
  }
}

/** The desktop storage hook of the service client: only "sessionId" exists. */
export const nativeSessionStorage: SessionStorage = {
  get: (key) => (key === SESSION_KEY ? (cell ?? '') : ''),
  set: (key, value) => {
    if (key !== SESSION_KEY) return;
    storeSession(value).catch((error) => console.error('Failed to store session:', error));
  },
};
