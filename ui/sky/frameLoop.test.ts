import { describe, expect, it } from 'vitest';
import { FrameLoop, type FrameHost, type FrameResult } from './frameLoop';

/** A page whose frames and timers run only when the test says so. */
function fakePage(hidden = false) {
  const frames = new Map<number, (time: number) => void>();
  const timers = new Map<number, () => void>();
  let next = 1;
  const page = {
    hidden,
    frames,
    timers,
    requested: 0,
    host: {
      requestFrame: (callback) => {
        page.requested++;
        frames.set(next, callback);
        return next++;
      },
      cancelFrame: (id) => frames.delete(id),
      setTimer: (callback) => {
        timers.set(next, callback);
        return next++;
      },
      clearTimer: (id) => timers.delete(id),
      hidden: () => page.hidden,
    } satisfies FrameHost,
    runFrame(time = 0) {
      const [id, callback] = [...frames][0];
      frames.delete(id);
      callback(time);
    },
    runTimer() {
      const [id, callback] = [...timers][0];
      timers.delete(id);
      callback();
    },
  };
  return page;
}

function loopOf(page: ReturnType<typeof fakePage>, results: FrameResult[]) {
  let drawn = 0;
  const loop = new FrameLoop(() => results[Math.min(drawn++, results.length - 1)], page.host, 66);
  return { loop, drawn: () => drawn };
}

describe('the frame loop', () => {
  it('requests no frame while the document is hidden, and resumes when it is shown', () => {
    const page = fakePage(true);
    const { loop, drawn } = loopOf(page, ['moving']);
    loop.start();
    loop.wake();
    expect(page.requested).toBe(0);
    page.hidden = false;
    loop.visibilityChanged();
    expect(page.frames.size).toBe(1);
    page.runFrame();
    expect(drawn()).toBe(1);
  });

  it('cancels the pending frame and timer when the document is hidden', () => {
    const page = fakePage();
    const { loop } = loopOf(page, ['idle']);
    loop.start();
    page.runFrame();
    expect(page.timers.size).toBe(1);
    page.hidden = true;
    loop.visibilityChanged();
    expect(page.timers.size).toBe(0);
    expect(page.frames.size).toBe(0);
    // a frame already on its way when the page hid draws nothing
    page.hidden = false;
    loop.wake();
    page.hidden = true;
    const before = page.requested;
    page.runFrame();
    expect(page.requested).toBe(before);
  });

  it('asks for the next display frame while moving, waits the idle interval while idle, and stops', () => {
    const page = fakePage();
    const { loop, drawn } = loopOf(page, ['moving', 'idle', 'stop']);
    loop.start();
    page.runFrame();
    expect(page.frames.size).toBe(1);
    page.runFrame();
    expect(page.frames.size).toBe(0);
    expect(page.timers.size).toBe(1);
    page.runTimer();
    page.runFrame();
    expect(drawn()).toBe(3);
    expect(page.frames.size + page.timers.size).toBe(0);
    // something changes: it draws again, once
    loop.wake();
    loop.wake();
    expect(page.frames.size).toBe(1);
  });

  it('does nothing more once stopped', () => {
    const page = fakePage();
    const { loop } = loopOf(page, ['moving']);
    loop.start();
    loop.stop();
    loop.wake();
    expect(page.frames.size + page.timers.size).toBe(0);
  });
});
