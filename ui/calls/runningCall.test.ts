import { describe, expect, it, vi } from 'vitest';
import type { StreamSubscriber } from '../service/streamRegistry';
import type { Call, CallEvent } from '../service/records';
import { RunningCall, type RunningCallDependencies } from './runningCall.svelte';

const call = (id: bigint): Call => ({ id, roomName: `chat-${id}`, callType: 'chat', referenceId: 5n, startedAt: new Date(0) });
const event = (type: CallEvent['type'], callId: bigint, referenceId = 5n, callType = 'chat'): CallEvent => ({
  type,
  callId,
  referenceId,
  callType,
  userId: 2n,
});

/** A connection whose list answers are handed out by the test, and whose one stream the test drives. */
function fakeConnection() {
  const answers: ((calls: Call[]) => void)[] = [];
  let stream: StreamSubscriber<CallEvent> | undefined;
  const unsubscribe = vi.fn();
  const connection = {
    client: { listActiveCalls: vi.fn(() => new Promise<Call[]>((resolve) => answers.push(resolve))) },
    subscribe: vi.fn((_route: string, subscriber: StreamSubscriber<CallEvent>) => {
      stream = subscriber;
      return unsubscribe;
    }),
  };
  return {
    connection: connection as unknown as RunningCallDependencies['connection'],
    answer: (calls: Call[]) => answers.shift()!(calls),
    hear: (item: CallEvent) => stream!.message(item),
    stream: () => stream!,
    listRequests: connection.client.listActiveCalls,
    unsubscribe,
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve));

describe('RunningCall', () => {
  it("follows its own chat's calls from the list and the stream, and tells when one ends", async () => {
    const fake = fakeConnection();
    const onended = vi.fn();
    const running = new RunningCall({ callType: 'chat', referenceId: 5n, connection: fake.connection, onended });
    running.start();
    expect(fake.listRequests).toHaveBeenCalledWith({ callType: 'chat', referenceId: 5n });
    fake.answer([call(10n)]);
    await settle();
    expect(running.callId).toBe(10n);

    for (const other of [event('started', 11n, 6n), event('started', 12n, 5n, 'group'), event('ended', 10n, 6n)]) {
      fake.hear(other);
    }
    expect(running.callId).toBe(10n);
    expect(onended).not.toHaveBeenCalled();

    fake.hear(event('ended', 10n));
    expect(running.callId).toBeUndefined();
    expect(onended).toHaveBeenCalledWith(10n);
    fake.hear(event('participant_joined', 13n));
    expect(running.callId).toBe(13n);

    running.destroy();
    expect(fake.unsubscribe).toHaveBeenCalled();
  });

  it('lets an event heard while the list is on its way win over that list', async () => {
    const fake = fakeConnection();
    const running = new RunningCall({ callType: 'chat', referenceId: 5n, connection: fake.connection });
    running.start();
    fake.hear(event('started', 20n));
    fake.answer([]);
    await settle();
    expect(running.callId).toBe(20n);
  });

  it('asks again after the stream comes back, since calls may have ended meanwhile', async () => {
    const fake = fakeConnection();
    const running = new RunningCall({ callType: 'chat', referenceId: 5n, connection: fake.connection });
    running.start();
    fake.answer([call(30n)]);
    await settle();
    fake.stream().reconnected!();
    fake.answer([]);
    await settle();
    expect(running.callId).toBeUndefined();
    expect(fake.listRequests).toHaveBeenCalledTimes(2);
  });
});
