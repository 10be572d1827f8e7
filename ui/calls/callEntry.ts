// Entering and leaving the running call of a chat or a group. The service keeps one call per chat or
// group: starting one while it runs joins it, and the call ends when its starter or its last
// participant leaves.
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

/**
 * Starts the call of the chat or group, or joins the one that runs, and fetches the join token.
 * A failure is a CallEntryError that says why.
 */
export async function enterCall(client: CallRoutes, callType: CallType, referenceId: bigint): Promise<JoinedCall> {
  let call: Call;
  try {
    call = (await client.startCall({ callType, referenceId })) as Call;
  } catch (error) {
    throw new CallEntryError(refusalOf(error, false), error);
  }
  try {
    const grant = await client.getCallToken({ callType, referenceId });
    return { ...grant, callId: call.id };
  } catch (error) {
    // without a token nobody joins: the service must not show the call as running for this user
    void leaveCall(client, call.id);
    throw new CallEntryError(refusalOf(error, true), error);
  }
}

/** Tells the service the user has left the call; a failure is logged and changes nothing on screen. */
export async function leaveCall(client: CallRoutes, callId: bigint): Promise<void> {
  try {
    await client.endCall(callId);
  } catch (error) {
    console.error('Failed to end call:', error);
  }
}
