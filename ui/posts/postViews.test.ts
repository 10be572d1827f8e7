import { describe, expect, it, vi } from 'vitest';
import { PostViews } from './postViews';

/** An idle scheduler the test runs by hand, each idle period lasting `budget` checks. */
function manualIdle() {
  const queued: ((deadline?: IdleDeadline) => void)[] = [];
  return {
    schedule: (work: (deadline?: IdleDeadline) => void) => void queued.push(work),
    run(checks: number) {
      let left = checks;
      queued.shift()?.({ didTimeout: false, timeRemaining: () => (left-- > 0 ? 10 : 0) });
    },
    get pending() {
      return queued.length;
    },
  };
}

describe('PostViews', () => {
  it('tracks each post once, only when the page is idle, spreading a burst over idle periods', () => {
    const tracked: bigint[] = [];
    const idle = manualIdle();
    const views = new PostViews(async (id) => void tracked.push(id), idle.schedule);
    for (const id of [1n, 2n, 1n, 3n, 2n]) views.seen(id);
    expect(tracked).toEqual([]);
    expect(idle.pending).toBe(1);
    idle.run(1); // room for one more after the first
    expect(tracked).toEqual([1n, 2n]);
    idle.run(5);
    expect(tracked).toEqual([1n, 2n, 3n]);
    views.seen(3n);
    expect(idle.pending).toBe(0);
  });

  it('keeps going after a failed request', async () => {
    vi.spyOn(console, 'debug').mockImplementation(() => {});
    const idle = manualIdle();
    const tracked: bigint[] = [];
    const views = new PostViews(async (id) => {
      tracked.push(id);
      throw new Error('offline');
    }, idle.schedule);
    views.seen(1n);
    views.seen(2n);
    idle.run(0);
    idle.run(0);
    expect(tracked).toEqual([1n, 2n]);
  });
});
