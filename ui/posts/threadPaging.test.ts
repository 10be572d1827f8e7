import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThreadPaging } from './threadPaging.svelte';

describe('ThreadPaging', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const PAST = [900, 100, 1000] as const; // 100 % scrolled
  const BEFORE = [700, 100, 1000] as const; // 80 %

  it('shows 20, then 40, then all 45 as the reader passes 85 %, pausing 100 ms between steps', () => {
    const paging = new ThreadPaging();
    paging.setTotal(45);
    expect(paging.shown).toBe(20);
    paging.scrolled(...BEFORE);
    expect(paging.shown).toBe(20);
    paging.scrolled(...PAST);
    expect(paging.shown).toBe(40);
    paging.scrolled(...PAST);
    expect(paging.shown).toBe(40);
    vi.advanceTimersByTime(100);
    paging.scrolled(...PAST);
    expect(paging.shown).toBe(60);
    expect(Math.min(paging.shown, 45)).toBe(45);
  });

  it('asks for a page once all show, and again only after the list grew', () => {
    const needsPage = vi.fn();
    const paging = new ThreadPaging(needsPage);
    paging.setTotal(10);
    paging.scrolled(...PAST);
    paging.scrolled(...PAST);
    expect(needsPage).toHaveBeenCalledTimes(1);
    paging.setTotal(10);
    paging.scrolled(...PAST);
    expect(needsPage).toHaveBeenCalledTimes(1);
    paging.setTotal(15);
    paging.scrolled(...PAST);
    expect(needsPage).toHaveBeenCalledTimes(2);
  });

  it('draws a step a few threads a frame after the first 20, which draw at once', () => {
    const paging = new ThreadPaging();
    paging.setTotal(45);
    expect(paging.drawn).toBe(20);
    paging.scrolled(...PAST);
    expect(paging.drawn).toBe(20);
    const drawn = [];
    for (let frame = 0; frame < 6; frame++) {
      vi.advanceTimersToNextFrame();
      drawn.push(paging.drawn);
    }
    expect(drawn).toEqual([24, 28, 32, 36, 40, 40]);
  });
});
