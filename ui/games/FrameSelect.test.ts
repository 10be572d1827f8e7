import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import FrameSelect from './FrameSelect.svelte';
import type { Frame } from './leaderboardFrames';

function mount(value: Frame = 'week') {
  const chosen: Frame[] = [];
  const view = render(FrameSelect, { props: { value, onchange: (frame: Frame) => chosen.push(frame) } });
  return { view, chosen, trigger: screen.getByRole('button', { name: /Weekly|Daily|All Time/ }) };
}

describe('the time-frame selection', () => {
  it('opens and closes with Enter, Space and Escape', async () => {
    const { trigger } = mount();
    await fireEvent.keyDown(trigger, { key: 'Enter' });
    expect(screen.getByRole('listbox')).toBeTruthy();
    await fireEvent.keyDown(trigger, { key: ' ' });
    expect(screen.queryByRole('listbox')).toBeNull();
    await fireEvent.keyDown(trigger, { key: 'ArrowUp' });
    expect(screen.getByRole('option', { selected: true }).textContent).toContain('Weekly');
    await fireEvent.keyDown(trigger, { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('moves through the options with Up and Down once open, wrapping around', async () => {
    const { trigger, chosen } = mount('all');
    await fireEvent.keyDown(trigger, { key: 'ArrowDown' });
    expect(chosen).toEqual([]);
    await fireEvent.keyDown(trigger, { key: 'ArrowDown' });
    await fireEvent.keyDown(trigger, { key: 'ArrowUp' });
    expect(chosen).toEqual(['day', 'year']);
  });

  it('closes on a click outside', async () => {
    const { trigger } = mount();
    await fireEvent.click(trigger);
    expect(screen.getByRole('listbox')).toBeTruthy();
    await fireEvent.click(document.body);
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
