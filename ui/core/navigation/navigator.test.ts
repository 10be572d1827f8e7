import { beforeEach, describe, expect, it, vi } from 'vitest';
import { readCurrentPath } from './currentPath';
import { Navigator } from './navigator.svelte';

function navigatorAt(start: string) {
  let scrolled = 0;
  const onmove = vi.fn();
  const navigator = new Navigator({ start, scrollOffset: () => scrolled, onmove });
  return { navigator, onmove, scrollTo: (top: number) => (scrolled = top) };
}

beforeEach(() => localStorage.clear());

describe('the navigator', () => {
  it('moves to a view at its top and back to where the last one was left, storing each place', () => {
    const { navigator, scrollTo } = navigatorAt('/hot');
    scrollTo(900);
    navigator.navigate('/t/5');
    expect([navigator.path, navigator.scrollRequest, readCurrentPath()]).toEqual(['/t/5', { top: 0 }, '/t/5']);
    navigator.back();
    expect([navigator.path, navigator.scrollRequest, readCurrentPath()]).toEqual(['/hot', { top: 900 }, '/hot']);
    navigator.back();
    expect(navigator.path).toBe('/hot'); // from nowhere, back leads to Hot
  });

  it('replaces the current path without a way back to it', () => {
    const { navigator } = navigatorAt('/groups');
    navigator.navigate('/login');
    navigator.replace('/hot');
    expect([navigator.path, readCurrentPath()]).toEqual(['/hot', '/hot']);
    navigator.back();
    expect(navigator.path).toBe('/groups');
  });

  it('follows a deep link like a click but keeps the stored place to start from', () => {
    const { navigator } = navigatorAt('/hot');
    navigator.navigate('/groups');
    navigator.follow('/messages/5');
    expect([navigator.path, readCurrentPath()]).toEqual(['/messages/5', '/groups']);
    navigator.back();
    expect(navigator.path).toBe('/groups');
  });

  it('moves nowhere to the path it is on, but still closes what floats over it', () => {
    const { navigator, onmove } = navigatorAt('/hot');
    const request = navigator.scrollRequest;
    navigator.navigate('/hot');
    expect(navigator.scrollRequest).toBe(request);
    expect(onmove).toHaveBeenCalledTimes(1);
    navigator.back();
    expect(navigator.path).toBe('/hot');
  });
});
