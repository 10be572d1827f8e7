import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { beforeEach, describe, expect, it } from 'vitest';
import { languageStore } from '../../core/i18n/languageStore.svelte';
import { notificationStyleStore } from '../../core/stores/notificationStyleStore.svelte';
import { themeStore } from '../../core/stores/themeStore.svelte';
import SettingsView from './SettingsView.svelte';

beforeEach(() => {
  themeStore.set('default');
  render(SettingsView);
});

const pressed = (name: string) => screen.getByRole('button', { name }).getAttribute('aria-pressed');

describe('SettingsView', () => {
  it('shows every theme in catalogue order and marks the current one', () => {
    const names = ['Default', 'Blackout', 'Nord', 'Cyberpunk', 'Forest', 'Winter', 'Pushpop', 'Gilded', 'Arcane', 'Cosmic', 'Void'];
    expect([...document.querySelectorAll('.themes .name')].map((node) => node.textContent)).toEqual(names);
    expect(pressed('Default')).toBe('true');
  });

  it('offers the modes of multi-mode themes only', async () => {
    expect(screen.queryByRole('group', { name: 'Mode' })).toBeNull();
    await fireEvent.click(screen.getByRole('button', { name: 'Cosmic' }));
    expect(themeStore.current).toBe('cosmic');
    expect(within(screen.getByRole('group', { name: 'Mode' })).getAllByRole('button').map((option) => option.textContent?.trim())).toEqual(['Twilight', 'Midnight']);
    await fireEvent.click(screen.getByRole('button', { name: 'Midnight' }));
    expect(themeStore.mode).toBe('midnight');
    await fireEvent.click(screen.getByRole('button', { name: 'Forest' }));
    expect(screen.queryByRole('group', { name: 'Mode' })).toBeNull();
    expect(themeStore.mode).toBe('dark');
  });

  it('toggles reduce animation, the notification style and the language', async () => {
    await fireEvent.click(screen.getByRole('switch'));
    expect(document.documentElement.dataset.reduceAnimation).toBe('true');
    await fireEvent.click(screen.getByRole('button', { name: /^Themed/ }));
    expect(notificationStyleStore.style).toBe('themed');
    await fireEvent.click(screen.getByRole('button', { name: 'Deutsch' }));
    expect(languageStore.code).toBe('de-DE');
    expect(document.cookie).toContain('kova-lang=de-DE');
    languageStore.set('en-US');
  });
});
