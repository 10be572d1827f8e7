import { describe, expect, it } from 'vitest';
import { FrameLoop, type FrameHost, type FrameResult } from './frameLoop';

/** A page whose frames and timers run only when the test says so. */
class FakePage {
  frames = new Map<number, (time: number) => void>();
  timers = new Map<number, () => void>();
  requested = 0;
  private next = 1;
  readonly host: FrameHost = {
    requestFrame: (callback) => {
      this.requested++;
      this.frames.set(this.next, callback);
      return this.next++;
    },
    cancelFrame: (id) => this.frames.delete(id),
    setTimer: (callback) => {
      this.timers.set(this.next, callback);
      return this.next++;
    },
    clearTimer: (id) => this.timers.delete(id),
    hidden: () => this.hidden,
  };

  constructor(public hidden = false) {}

  runFrame(time = 0): void {
    const [id, callback] = [...this.frames][0];
    this.frames.delete(id);
    callback(time);
  }

  runTimer(): void {
    const [id, callback] = [...this.timers][0];
    this.timers.delete(id);
    callback();
  }
}

const fakePage = (hidden = false) => new FakePage(hidden);

function loopOf(page: FakePage, results: FrameResult[]) {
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
