import { beforeEach, describe, expect, it } from 'vitest';
import { ThemeStore } from './themeStore.svelte';

const root = document.documentElement;
let systemDark = true;
let schemeListeners: (() => void)[] = [];

function clearCookies(): void {
  for (const piece of document.cookie.split(';')) {
    const name = piece.split('=')[0].trim();
    if (name) document.cookie = `${name}=; max-age=0; path=/`;
  }
}

beforeEach(() => {
  localStorage.clear();
  clearCookies();
  for (const name of root.getAttributeNames()) if (name.startsWith('data-')) root.removeAttribute(name);
  systemDark = true;
  schemeListeners = [];
  window.matchMedia = ((query: string) => ({
    media: query,
    get matches() {
      return systemDark;
    },
    addEventListener: (_: string, listener: () => void) => schemeListeners.push(listener),
  })) as unknown as typeof window.matchMedia;
});

function switchSystemTo(dark: boolean): void {
  systemDark = dark;
  for (const listener of schemeListeners) listener();
}

describe('themeStore', () => {
  it('starts a fresh installation on "default" in "auto" and stores the settings', () => {
    systemDark = false;
    new ThemeStore();
    expect(root.dataset).toMatchObject({ theme: 'default', mode: 'light', reduceAnimation: 'false', sidebarStyle: 'subtle', mobileNavPosition: 'center' });
    expect(localStorage.getItem('theme')).toBe('default');
    expect(localStorage.getItem('mode')).toBe('auto');
    expect(document.cookie).toContain('mode=auto');
  });

  it.each([
    ['abyss', 'void'],
    ['neon-nonsense', 'default'],
    ['nord', 'nord'],
  ])('reads the stored theme %s as %s and stores that back', (stored, expected) => {
    localStorage.setItem('theme', stored);
    const store = new ThemeStore();
    expect(store.current).toBe(expected);
    expect(localStorage.getItem('theme')).toBe(expected);
    expect(document.cookie).toContain('theme=' + expected);
  });

  it('takes the page root theme when nothing is stored', () => {
    root.setAttribute('data-theme', 'forest');
    expect(new ThemeStore().current).toBe('forest');
  });

  it('falls back to cookies for the other settings and ignores unknown values', () => {
    document.cookie = 'mode=midnight; path=/';
    document.cookie = 'reduceAnimation=yes; path=/';
    document.cookie = 'sidebarStyle=candy-cane; path=/';
    localStorage.setItem('mobileNavPosition', 'diagonal');
    const store = new ThemeStore();
    expect(store).toMatchObject({ mode: 'midnight', reduceAnimation: false, sidebarStyle: 'candy-cane', mobileNavPosition: 'center' });
  });

  it.each([
    ['cosmic', 'dark', 'twilight'],
    ['cosmic', 'auto', 'twilight'],
    ['cosmic', 'midnight', 'midnight'],
    ['nord', 'midnight', 'dark'],
    ['nord', 'light', 'light'],
  ] as const)('set(%s) from mode %s gives mode %s', (theme, mode, expected) => {
    const store = new ThemeStore();
    store.setMode(mode);
    store.set(theme);
    expect(store.mode).toBe(expected);
    expect(root.dataset.theme).toBe(theme);
    expect(localStorage.getItem('mode')).toBe(expected);
  });

  it('follows the system colour scheme only while the mode is "auto"', () => {
    const store = new ThemeStore();
    expect(root.dataset.mode).toBe('dark');
    switchSystemTo(false);
    expect(root.dataset.mode).toBe('light');
    store.setMode('dark');
    switchSystemTo(true);
    switchSystemTo(false);
    expect(root.dataset.mode).toBe('dark');
  });

  it('initialize takes a known theme without adjusting the mode', () => {
    const store = new ThemeStore();
    store.setMode('dark');
    store.initialize('cosmic', 'sideways');
    expect(store).toMatchObject({ current: 'cosmic', mode: 'dark' });
  });

  it('stores reduce animation as text', () => {
    const store = new ThemeStore();
    store.setReduceAnimation(true);
    expect(root.dataset.reduceAnimation).toBe('true');
    expect(new ThemeStore().reduceAnimation).toBe(true);
  });
});
