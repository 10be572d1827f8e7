import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import ProfilePopover from './ProfilePopover.svelte';
import type { User } from '../service/records';
import DialogFixture from '../kit/DialogFixture.svelte';

beforeEach(() => {
  const app = testApp();
  app.auth.user = { id: 1n, username: 'nova' } as User;
  renderWithApp(ProfilePopover, {}, app);
  app.popovers.toggleProfile(document.body);
});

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
