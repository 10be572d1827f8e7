import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ServiceClient } from '../service/client';
import type { Chat, ChatCandidate } from '../service/records';
import { ChatsService } from './chatsService';

const channel = { id: 41n, name: 'raids', type: 'group' } as Chat;
const candidate = { user: { id: 5n, username: 'pixel' }, kind: 'friend' } as unknown as ChatCandidate;

function chats(routes: Record<string, (...args: never[]) => Promise<unknown>>) {
  const client = Object.fromEntries(Object.entries(routes).map(([name, route]) => [name, vi.fn(route)]));
  return { client, chats: new ChatsService(client as unknown as ServiceClient) };
}

const fail = async () => {
  throw new Error('Bad Gateway');
};

afterEach(() => vi.restoreAllMocks());

describe('ChatsService', () => {
  it("lists a group's channels, and none that may be managed when the list failed (logged)", async () => {
    expect(await chats({ listGroupChats: async () => ({ chats: [channel], canManage: true }) }).chats.channelsOf(3n)).toEqual({
      chats: [channel],
      canManage: true,
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await chats({ listGroupChats: fail }).chats.channelsOf(3n)).toEqual({ chats: [], canManage: false });
    expect(errors).toHaveBeenCalledWith('Failed to load group chats:', expect.any(Error));
  });

  it.each([
    ['no text asks for the suggestions', '', async () => [candidate], {}, [candidate]],
    ['text asks for names starting with it', 'pix', async () => [candidate], { query: 'pix' }, [candidate]],
    ['an answer that is no list is none', 'pix', async () => ({ candidates: [candidate] }), { query: 'pix' }, []],
  ] as const)('chat candidates: %s', async (_name, query, answer, request, found) => {
    const { client, chats: service } = chats({ listChatCandidates: answer });
    expect(await service.candidates(query)).toEqual(found);
    expect(client.listChatCandidates).toHaveBeenCalledWith(request);
  });

  it('a failed candidate list is logged and lists none', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await chats({ listChatCandidates: fail }).chats.candidates('pix')).toEqual([]);
    expect(errors).toHaveBeenCalledWith('Failed to load chat candidates:', expect.any(Error));
  });
});
