import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ServiceConnection } from '../../service/client';
import { StartRequests } from '../../core/startRequests';
import { sendStartRequests } from './startView';

/** The routes a start on `path` asks the service for, with or without a session. */
function routesAskedFor(path: string, session?: string): string[] {
  const asked: string[] = [];
  const connection = new ServiceConnection({
    apiBase: 'https://service.test',
    fetch: async (input) => {
      asked.push(new URL(input).pathname);
      return new Response(null, { status: 500 });
    },
  });
  connection.setSessionOverride(session);
  sendStartRequests(new StartRequests(connection.client), path, connection);
  return asked;
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('sendStartRequests', () => {
  it.each([
    ['/hot', 'session', ['/get-current-user', '/list-groups-im-in', '/list-hot-posts']],
    ['/hot', undefined, ['/list-hot-posts']],
    ['/messages/42', 'session', ['/get-current-user', '/list-groups-im-in', '/list-chats', '/list-chat-messages']],
    ['/messages/42', undefined, []],
    ['/messages', 'session', ['/get-current-user', '/list-groups-im-in']],
    ['/g/raiders/chat/7', 'session', ['/get-current-user', '/list-groups-im-in', '/list-chat-messages']],
    ['/g/raiders', 'session', ['/get-current-user', '/list-groups-im-in']],
    ['/shop', 'session', ['/get-current-user', '/list-groups-im-in']],
  ])('a start on %s (session %s) asks for %j', async (path, session, routes) => {
    expect(routesAskedFor(path, session)).toEqual(routes);
  });
});
