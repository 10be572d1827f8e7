import { fireEvent, render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import SidebarItem from './SidebarItem.svelte';

const icon = createRawSnippet(() => ({ render: () => '<svg></svg>' }));
const tooltip = () => document.body.querySelector('.tooltip');

describe('SidebarItem', () => {
  it('shows its label beside the collapsed item as a tooltip of its own, which goes with the item', async () => {
    const item = render(SidebarItem, { label: 'Sign In', expanded: false, onclick: vi.fn(), icon });
    const button = screen.getByRole('button', { name: 'Sign In' });
    // a native tooltip outlived its item in the web view: the page draws its own
    expect(button.hasAttribute('title')).toBe(false);
    await fireEvent.mouseEnter(button);
    expect(tooltip()?.textContent).toBe('Sign In');
    await fireEvent.mouseLeave(button);
    expect(tooltip()).toBeNull();

    await fireEvent.focus(button);
    expect(tooltip()?.textContent).toBe('Sign In');
    item.unmount(); // signing in takes the item away under the pointer
    expect(tooltip()).toBeNull();
  });

  it('needs no tooltip while the sidebar is expanded and the label shows', async () => {
    render(SidebarItem, { label: 'Shop', expanded: true, onclick: vi.fn(), icon });
    await fireEvent.mouseEnter(screen.getByRole('button', { name: 'Shop' }));
    expect(tooltip()).toBeNull();
  });
});
