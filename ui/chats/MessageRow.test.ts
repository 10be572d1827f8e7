import { fireEvent, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { renderWithApp } from '../core/testContext';
import type { User } from '../service/records';
import MessageRow from './MessageRow.svelte';

const author = { id: 9n, username: 'pixel', slug: 'pixel' } as User;
const entry = { id: 1n, chat: 7n, author: 9n, content: '<p>hi</p>', created: new Date() };

describe('MessageRow', () => {
  it.each([['the picture', 'Profile of pixel'], ['the name', 'pixel']])('opens the author\'s profile card from %s', async (_where, name) => {
    const { app } = renderWithApp(MessageRow, {
      entry, author, own: false, repliedTo: undefined, repliedAuthor: undefined,
      oncontextmenu: vi.fn(), onretry: vi.fn(), ondiscard: vi.fn(),
    });
    const button = screen.getByRole('button', { name });
    await fireEvent.click(button);
    expect(app.popovers.profile).toEqual({ anchor: button, userId: 9n });
  });
});
