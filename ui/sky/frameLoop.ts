// The background's frame loop, frugal because the desktop program draws with the CPU: no frame is
// requested while the document is hidden, frames come at full rate only while something moves,
// at a capped rate while only the twinkle or the drift goes on, and not at all when nothing is drawn.

/** What a frame reports: "moving" asks for the next display frame, "idle" for one after the idle
 *  interval, "stop" for none until something wakes the loop. */
export type FrameResult = 'moving' | 'idle' | 'stop';

export interface FrameHost {
  requestFrame(callback: (time: number) => void): number;
  cancelFrame(id: number): void;
  setTimer(callback: () => void, ms: number): number;
  clearTimer(id: number): void;
  hidden(): boolean;
}

export function pageFrameHost(): FrameHost {
  return {
    requestFrame: (callback) => requestAnimationFrame(callback),
    cancelFrame: (id) => cancelAnimationFrame(id),
    setTimer: (callback, ms) => window.setTimeout(callback, ms),
    clearTimer: (id) => window.clearTimeout(id),
    hidden: () => document.visibilityState === 'hidden',
  };
}

export class FrameLoop {
  private frameId: number | undefined;
  private timerId: number | undefined;
  private running = false;

  constructor(
    private readonly frame: (time: number) => FrameResult,
    private readonly host: FrameHost,
    private idleIntervalMs: number,
  ) {}

  start(): void {
    this.running = true;
    this.wake();
  }

  /** Something changed: the next display frame draws it (unless the page is hidden). */
  wake(): void {
    if (!this.running || this.host.hidden()) return;
    this.clearTimer();
    if (this.frameId === undefined) this.request();
  }

  setIdleInterval(ms: number): void {
    this.idleIntervalMs = ms;
  }

  /** The page was hidden or shown: hidden cancels everything, shown resumes. */
  visibilityChanged(): void {
    if (!this.host.hidden()) return this.wake();
    this.cancelAll();
  }

  stop(): void {
    this.running = false;
    this.cancelAll();
  }

  private request(): void {
    this.frameId = this.host.requestFrame((time) => {
      this.frameId = undefined;
      this.run(time);
    });
  }

  private run(time: number): void {
    if (!this.running || this.host.hidden()) return;
    const result = this.frame(time);
    if (result === 'moving') return this.request();
    if (result === 'stop') return;
    this.timerId = this.host.setTimer(() => {
      this.timerId = undefined;
      if (this.running && !this.host.hidden()) this.request();
    }, this.idleIntervalMs);
  }

  private clearTimer(): void {
    if (this.timerId === undefined) return;
    this.host.clearTimer(this.timerId);
    this.timerId = undefined;
  }

  private cancelAll(): void {
    this.clearTimer();
    if (this.frameId !== undefined) this.host.cancelFrame(this.frameId);
    this.frameId = undefined;
  }
}
