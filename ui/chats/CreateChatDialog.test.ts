import { fireEvent, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import { decode, encode } from '../service/msgpack';
import CreateChatDialog from './CreateChatDialog.svelte';

describe('CreateChatDialog', () => {
  it('has the focus in the name field when it opens, so the name can be typed at once', async () => {
    renderWithApp(CreateChatDialog, { groupId: 3n, onclose: vi.fn(), oncreated: vi.fn() });
    await vi.waitFor(() => expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Chat name' })));
  });

  it('creates the channel with the typed name and hands its id over', async () => {
    const requests: unknown[] = [];
    const app = testApp({
      session: 'S'.repeat(43),
      fetch: async (_input, init) => {
        requests.push(decode(init.body as Uint8Array));
        return new Response(new Uint8Array(encode({ id: 41n, name: 'raids', type: 'group', groupId: 3n, created: new Date(0) })));
      },
    });
    const oncreated = vi.fn();
    const onclose = vi.fn();
    renderWithApp(CreateChatDialog, { groupId: 3n, onclose, oncreated }, app);
    await fireEvent.input(screen.getByRole('textbox', { name: 'Chat name' }), { target: { value: 'raids' } });
    await fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    await vi.waitFor(() => expect(oncreated).toHaveBeenCalledWith(41n));
    expect(requests).toEqual([{ groupId: 3n, name: 'raids' }]);
    expect(onclose).toHaveBeenCalled();
  });
});
