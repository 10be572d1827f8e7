// Entering and leaving the running call of a chat or a group. The service keeps one call per chat or
// group: starting one while it runs joins it, and the call ends when its starter or its last
// participant leaves.
import { perApp } from '../core/areaService';
import { RouteError, type ServiceClient } from '../service/client';
import type { Call } from '../service/records';
import type { CallType, JoinedCall } from './callTypes';

type CallRoutes = Pick<ServiceClient, 'startCall' | 'getCallToken' | 'endCall'>;

/**
 * Why a call could not be entered: the service grants no join tokens because it has no
 * conferencing server ("unavailable"), the user may not call here ("notAllowed"), or the request
 * failed some other way ("failed").
 */
export type CallRefusal = 'unavailable' | 'notAllowed' | 'failed';

export class CallEntryError extends Error {
  constructor(
    readonly refusal: CallRefusal,
    readonly reason: unknown,
  ) {
    super(reason instanceof Error ? reason.message : String(reason));
  }
}

const NOT_ALLOWED = [401, 403, 404];
const NOT_IMPLEMENTED = 501;

function refusalOf(error: unknown, grantingToken: boolean): CallRefusal {
  if (!(error instanceof RouteError)) return 'failed';
  if (NOT_ALLOWED.includes(error.status)) return 'notAllowed';
  // the token is what the conferencing server needs: a service that cannot make one has none
  if (error.status === NOT_IMPLEMENTED || (grantingToken && error.status >= 500)) return 'unavailable';
  return 'failed';
}

export class CallEntry {
  constructor(private readonly client: CallRoutes) {}

  /**
   * Starts the call of the chat or group, or joins the one that runs, and fetches the join token.
   * A failure is a CallEntryError that says why.
   */
  async enter(callType: CallType, referenceId: bigint): Promise<JoinedCall> {
    let call: Call;
    try {
      call = (await this.client.startCall({ callType, referenceId })) as Call;
    } catch (error) {
      throw new CallEntryError(refusalOf(error, false), error);
    }
    try {
      const grant = await this.client.getCallToken({ callType, referenceId });
      return { ...grant, callId: call.id };
    } catch (error) {
      // without a token nobody joins: the service must not show the call as running for this user
      void this.leave(call.id);
      throw new CallEntryError(refusalOf(error, true), error);
    }
  }

  /** Tells the service the user has left the call; a failure is logged and changes nothing on screen. */
  async leave(callId: bigint): Promise<void> {
    try {
      await this.client.endCall(callId);
    } catch (error) {
      console.error('Failed to end call:', error);
    }
  }
}

/** The calls area's operations on the service (the room itself is `CallService`'s). */
export const callEntry = perApp((app) => new CallEntry(app.connection.client));
