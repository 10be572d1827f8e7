import { render } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { themeStore } from '../core/stores/themeStore.svelte';
import SkyBackground from './SkyBackground.svelte';

const loaded = vi.hoisted(() => ({ count: 0 }));
vi.mock('./InteractiveParticles.svelte', async () => {
  loaded.count += 1;
  return await vi.importActual('./testing/EmptyBackground.svelte');
});

const props = { currentPath: '/hot', scrollOffset: 0, sidebarPosition: undefined };

function paintTheme(theme: string, particles: boolean): void {
  document.documentElement.style.setProperty('--particles-enabled', particles ? '1' : '0');
  document.documentElement.setAttribute('data-theme', theme);
}

afterEach(() => {
  document.documentElement.removeAttribute('style');
  themeStore.setReduceAnimation(false);
});

describe('SkyBackground', () => {
  it('loads no background for a theme without particles, and loads it once a theme draws one', async () => {
    paintTheme('default', false);
    const { container } = render(SkyBackground, props);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(loaded.count).toBe(0);
    paintTheme('cosmic', true);
    await vi.waitFor(() => expect(container.querySelector('[data-testid="empty-background"]')).not.toBeNull());
    expect(loaded.count).toBe(1);
  });
});
