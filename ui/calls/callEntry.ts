// Entering and leaving the running call of a chat or a group. The service keeps one call per chat or
// group: starting one while it runs joins it, and the call ends when its starter or its last
// participant leaves.
import type { ServiceClient } from '../service/client';
import type { Call } from '../service/records';
import type { CallType, JoinedCall } from './callTypes';

type CallRoutes = Pick<ServiceClient, 'startCall' | 'getCallToken' | 'endCall'>;

/** Starts the call of the chat or group, or joins the one that runs, and fetches the join token. */
export async function enterCall(client: CallRoutes, callType: CallType, referenceId: bigint): Promise<JoinedCall> {
  const call = (await client.startCall({ callType, referenceId })) as Call;
  try {
    const grant = await client.getCallToken({ callType, referenceId });
    return { ...grant, callId: call.id };
  } catch (error) {
    // without a token nobody joins: the service must not show the call as running for this user
    void leaveCall(client, call.id);
    throw error;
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
