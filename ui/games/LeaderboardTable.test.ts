import { fireEvent, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import { decode, encode } from '../service/msgpack';
import LeaderboardTable from './LeaderboardTable.svelte';

describe('LeaderboardTable', () => {
  it('keeps the chosen time frame when the board is drawn afresh after a game', async () => {
    const frames: unknown[] = [];
    const app = testApp({
      fetch: async (_input, init) => {
        frames.push((decode(init.body as Uint8Array) as { frameSize?: string }).frameSize);
        return new Response(new Uint8Array(encode({ scores: [], users: [], leaderboards: [] })));
      },
    });
    const first = renderWithApp(LeaderboardTable, { leaderboard: 7n, headers: ['Score'] }, app);
    await fireEvent.click(screen.getByRole('button', { name: /Weekly/ }));
    await fireEvent.click(within(screen.getByRole('listbox')).getByRole('button', { name: 'All Time' }));
    first.unmount();

    renderWithApp(LeaderboardTable, { leaderboard: 7n, headers: ['Score'] }, app);
    expect(screen.getByRole('button', { name: /All Time/ })).toBeTruthy();
    await new Promise((settled) => setTimeout(settled));
    expect(frames).toEqual(['week', undefined, undefined]);
  });
});
