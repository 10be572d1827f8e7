import { fireEvent, screen, waitFor } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppContext } from '../core/appContext';
import { renderWithApp, testApp } from '../core/testContext';
import type { OrbixMatch, User } from '../service/records';
import ComputerChallenge from './ComputerChallenge.svelte';
import type { LiveMatch } from './liveMatch.svelte';
import OrbixView from './OrbixView.svelte';

const client = {
  getUsers: vi.fn(async (): Promise<User[]> => [
    { id: 1n, username: 'nova' } as User,
    { id: 2n, username: 'kovaNoviceOrbixBot' } as User,
  ]),
  listAchievements: vi.fn(async () => []),
  listAchievementGrants: vi.fn(async () => []),
  newAiOrbixMatch: vi.fn(async () => ({ id: 7n })),
};

function fakeApp(): AppContext {
  const connection = { client, subscribe: () => () => {} } as unknown as AppContext['connection'];
  return { ...testApp(), connection };
}

const match: OrbixMatch = { id: 7n, X: 1n, O: 2n, board: '---------0', turn: 1, whoseTurn: 1n, created: new Date(0) };
const live = { matchId: 7n, match, pieces: [], pending: false, place: vi.fn() } as unknown as LiveMatch;
const props = { me: 1n, onopen: () => {}, onmenu: () => {}, onsignin: () => {} };
const rules = () => screen.queryByRole('dialog', { name: 'How to play ORBIX' });

beforeEach(() => localStorage.clear());
afterEach(() => vi.clearAllMocks());

describe('how to play ORBIX', () => {
  it('opens by itself when the first match is shown, and only then', async () => {
    const first = renderWithApp(OrbixView, { ...props, live }, fakeApp());
    await waitFor(() => expect(rules()).not.toBeNull());
    expect(rules()!.textContent).toContain('After every third move the board drops');
    await fireEvent.click(screen.getByRole('button', { name: 'Got it' }));
    expect(rules()).toBeNull();
    first.unmount();

    renderWithApp(OrbixView, { ...props, live }, fakeApp());
    await screen.findByTestId('match-info');
    expect(rules()).toBeNull();
  });

  it('is at hand in the menu too, where it does not open by itself', async () => {
    renderWithApp(OrbixView, { ...props, live: undefined }, fakeApp());
    expect(rules()).toBeNull();
    await fireEvent.click(screen.getByRole('button', { name: 'How to play' }));
    expect(rules()).not.toBeNull();
    await fireEvent.keyDown(rules()!, { key: 'Escape' });
    await waitFor(() => expect(rules()).toBeNull());
  });
});

describe('the computer opponents', () => {
  it('are named on their buttons as in the match header', async () => {
    renderWithApp(ComputerChallenge, { onopen: () => {}, onback: () => {} }, fakeApp());
    const names = screen.getAllByRole('button').map((button) => button.textContent?.trim());
    expect(names.slice(1)).toEqual(['vs Novice Nelly', 'vs Easy Al', 'vs Medium Maddy', 'vs Hard Albert']);
    await fireEvent.click(screen.getByRole('button', { name: 'vs Hard Albert' }));
    expect(client.newAiOrbixMatch).toHaveBeenCalledWith('hard');
  });
});
