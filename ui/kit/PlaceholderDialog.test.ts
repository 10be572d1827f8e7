import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import PlaceholderDialog from './PlaceholderDialog.svelte';

describe('PlaceholderDialog', () => {
  it.each([
    ['its Close button', () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!)],
    ['the × in its corner', () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' })[0])],
    ['Escape', () => fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' })],
  ])('says what is coming and is left by %s', async (_, leave) => {
    const onclose = vi.fn();
    render(PlaceholderDialog, { title: 'Create Chat', onclose });
    expect(screen.getByRole('dialog', { name: 'Create Chat' }).textContent).toContain('Coming soon!');
    await leave();
    expect(onclose).toHaveBeenCalledOnce();
  });
});
