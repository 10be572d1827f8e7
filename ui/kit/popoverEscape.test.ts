import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { popovers } from '../core/shell/popovers.svelte';
import { renderWithApp, testApp } from '../core/testContext';
import ProfilePopover from '../profiles/ProfilePopover.svelte';
import type { User } from '../service/records';
import DialogFixture from './DialogFixture.svelte';

beforeEach(() => {
  const app = testApp();
  app.auth.user = { id: 1n, username: 'nova' } as User;
  renderWithApp(ProfilePopover, {}, app);
  popovers.toggleProfile(document.body);
});
afterEach(() => popovers.closeAll());

const profileOpen = () => screen.queryByRole('dialog', { name: 'Profile' }) !== null;

describe('Escape and the popovers', () => {
  it('closes the profile popover', async () => {
    expect(profileOpen()).toBe(true);
    await fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(profileOpen()).toBe(false);
  });

  it('pressed in a dialog, closes the dialog only; the next one closes the popover', async () => {
    render(DialogFixture);
    const opener = screen.getByRole('button', { name: 'Open' });
    opener.focus();
    await fireEvent.click(opener);
    await fireEvent.keyDown(screen.getByRole('dialog', { name: 'First' }), { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'First' })).toBeNull();
    expect(profileOpen()).toBe(true);
    await fireEvent.keyDown(opener, { key: 'Escape' });
    expect(profileOpen()).toBe(false);
  });
});
