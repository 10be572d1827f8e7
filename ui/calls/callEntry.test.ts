import { afterEach, describe, expect, it, vi } from 'vitest';
import { RouteError, type ServiceClient } from '../service/client';
import { CallEntry, CallEntryError } from './callEntry';

const CALL = { id: 77n, roomName: 'chat-5', callType: 'chat', referenceId: 5n, startedAt: new Date(0) };
const GRANT = { token: 'jwt', url: 'wss://calls.test', roomName: 'chat-5', displayName: 'pixel' };

function entry(startCall: () => Promise<unknown>, getCallToken: () => Promise<unknown>, endCall = vi.fn(async () => CALL)) {
  const client = { startCall: vi.fn(startCall), getCallToken: vi.fn(getCallToken), endCall };
  return { client, calls: new CallEntry(client as unknown as ServiceClient) };
}

const refused = (status: number) => async () => {
  throw new RouteError(`status ${status}`, status);
};
const granted = (value: unknown) => async () => value;

afterEach(() => vi.restoreAllMocks());

describe('entering a call', () => {
  it('starts or joins the call and hands over the grant with the call', async () => {
    const { calls } = entry(granted(CALL), granted(GRANT));
    expect(await calls.enter('chat', 5n)).toEqual({ ...GRANT, callId: 77n });
  });

  it.each([
    ['a start the user may not make', refused(403), granted(GRANT), 'notAllowed', false],
    ['a start the service does not offer', refused(501), granted(GRANT), 'unavailable', false],
    ['a start that failed on the service', refused(500), granted(GRANT), 'failed', false],
    ['a start that never reached it', async () => Promise.reject(new TypeError('Failed to fetch')), granted(GRANT), 'failed', false],
    ['a token the service cannot make', granted(CALL), refused(500), 'unavailable', true],
    ['a token refused to the user', granted(CALL), refused(404), 'notAllowed', true],
  ] as const)('%s is refused as "%s"; a call started without a token is left at once', async (_name, start, token, refusal, left) => {
    const { client, calls } = entry(start, token);
    const failure = await calls.enter('group', 9n).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(CallEntryError);
    expect((failure as CallEntryError).refusal).toBe(refusal);
    expect(client.endCall.mock.calls).toEqual(left ? [[77n]] : []);
  });

  it('leaving logs a failure and throws nothing', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { calls } = entry(granted(CALL), granted(GRANT), vi.fn(refused(500)));
    await expect(calls.leave(77n)).resolves.toBeUndefined();
    expect(errors).toHaveBeenCalledWith('Failed to end call:', expect.any(RouteError));
  });
});
