import { fireEvent, render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import Button from './Button.svelte';

const text = (content: string) => createRawSnippet(() => ({ render: () => `<span>${content}</span>` }));

describe('Button', () => {
  it('marks an action that is not there yet after its content, and passes clicks and attributes on', async () => {
    const onclick = vi.fn();
    render(Button, { children: text('Invite to group'), comingSoon: true, onclick, 'aria-describedby': 'hint' });
    const button = screen.getByRole('button');
    expect(button.textContent?.replace(/\s+/g, ' ').trim()).toBe('Invite to group Coming Soon!');
    expect(button.getAttribute('type')).toBe('button');
    expect(button.getAttribute('aria-describedby')).toBe('hint');
    await fireEvent.click(button);
    expect(onclick).toHaveBeenCalledOnce();
  });

  it('a destructive button carries its style; a plain one neither that nor the marker', () => {
    render(Button, { children: text('Abandon'), destructive: true });
    render(Button, { children: text('Follow') });
    const [abandon, follow] = screen.getAllByRole('button');
    expect(abandon.classList.contains('destructive')).toBe(true);
    expect(follow.classList.contains('destructive')).toBe(false);
    expect(follow.textContent).not.toContain('Coming Soon!');
  });
});
