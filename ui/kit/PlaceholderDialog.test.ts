import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import PlaceholderDialog from './PlaceholderDialog.svelte';

describe('PlaceholderDialog', () => {
  it.each([
    ['the × in its corner, its one Close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['Escape', () => fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' })],
  ])('says what is coming and is left by %s', async (_, leave) => {
    const onclose = vi.fn();
    render(PlaceholderDialog, { title: 'Create Chat', onclose });
    expect(screen.getByRole('dialog', { name: 'Create Chat' }).textContent).toContain('Coming soon!');
    await leave();
    expect(onclose).toHaveBeenCalledOnce();
  });
});
