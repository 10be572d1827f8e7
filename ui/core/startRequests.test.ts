import { describe, expect, it } from 'vitest';
import type { ServiceClient } from '../service/client';
import { StartRequests } from './startRequests';

/** A client whose listHotPosts answers with the call's number, or fails while `failing` is set. */
function countingClient() {
  const calls: unknown[] = [];
  const state = { failing: false };
  const client = {
    listHotPosts: (request: unknown) => {
      calls.push(request);
      return state.failing ? Promise.reject(new Error('offline')) : Promise.resolve({ call: calls.length });
    },
  } as unknown as ServiceClient;
  return { client, calls, state };
}

describe('StartRequests', () => {
  it('hands an answer sent ahead to the first same request only', async () => {
    const { client, calls } = countingClient();
    const requests = new StartRequests(client);
    requests.send('listHotPosts', { page: 1, range: 'year' });
    expect(await requests.call('listHotPosts', { page: 1, range: 'year' })).toEqual({ call: 1 });
    expect(await requests.call('listHotPosts', { page: 1, range: 'year' })).toEqual({ call: 2 });
    expect(calls).toHaveLength(2);
  });

  it('hands an answer sent for two takers to the first two same requests', async () => {
    const { client, calls } = countingClient();
    const requests = new StartRequests(client);
    requests.sendFor(2, 'listHotPosts', { page: 1, range: 'year' });
    const taken = await Promise.all([1, 2, 3].map(() => requests.call('listHotPosts', { page: 1, range: 'year' })));
    expect(taken).toEqual([{ call: 1 }, { call: 1 }, { call: 2 }]);
    expect(calls).toHaveLength(2);
  });

  it('asks afresh for a different request', async () => {
    const { client, calls } = countingClient();
    const requests = new StartRequests(client);
    requests.send('listHotPosts', { page: 1, range: 'year' });
    expect(await requests.call('listHotPosts', { page: 2, range: 'year' })).toEqual({ call: 2 });
    expect(calls).toEqual([
      { page: 1, range: 'year' },
      { page: 2, range: 'year' },
    ]);
  });

  it('asks again when the answer sent ahead failed, so the view sees its own result', async () => {
    const { client, state } = countingClient();
    const requests = new StartRequests(client);
    state.failing = true;
    requests.send('listHotPosts', { page: 1, range: 'year' });
    state.failing = false;
    expect(await requests.call('listHotPosts', { page: 1, range: 'year' })).toEqual({ call: 2 });
  });

  it('forgets answers nobody took once dropped', async () => {
    const { client, calls } = countingClient();
    const requests = new StartRequests(client);
    requests.send('listHotPosts', { page: 1, range: 'year' });
    requests.drop();
    expect(await requests.call('listHotPosts', { page: 1, range: 'year' })).toEqual({ call: 2 });
    expect(calls).toHaveLength(2);
  });
});
