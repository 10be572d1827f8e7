// A number that follows its target like a weight on a spring, one step per animation frame: the
// pull grows with the distance (stiffness), the drag with the speed (damping). Time is counted in
// frames of 1/60 s, so the motion looks the same at any frame rate.
//
// svelte/motion has such a spring, but loading that module asks for window.matchMedia, which the
// component tests' document does not have; this one needs only requestAnimationFrame.

const PRECISION = 0.01;

export class SpringValue {
  current = $state(0);
  #previous = 0;
  #target = 0;
  #time: number | undefined;
  #frame: number | undefined;

  constructor(
    private readonly stiffness: number,
    private readonly damping: number,
  ) {}

  get target(): number {
    return this.#target;
  }

  set target(value: number) {
    this.#target = value;
    if (this.#frame === undefined && value !== this.current) this.#frame = requestAnimationFrame(this.#step);
  }

  /** Jumps to `value` at rest. */
  snap(value: number): void {
    this.stop();
    this.#target = this.#previous = this.current = value;
  }

  stop(): void {
    if (this.#frame !== undefined) cancelAnimationFrame(this.#frame);
    this.#frame = this.#time = undefined;
  }

  #step = (now: number): void => {
    const frames = this.#time === undefined ? 1 : Math.max((now - this.#time) * 0.06, 0.01);
    this.#time = now;
    const velocity = (this.current - this.#previous) / frames;
    const distance = this.#target - this.current;
    const move = (velocity + this.stiffness * distance - this.damping * velocity) * frames;
    this.#previous = this.current;
    if (Math.abs(move) < PRECISION && Math.abs(distance) < PRECISION) {
      this.snap(this.#target);
      return;
    }
    this.current += move;
    this.#frame = requestAnimationFrame(this.#step);
  };
}
