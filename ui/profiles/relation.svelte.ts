// The state of a follow or friendship button: unknown (nothing shown) until the service answers.
// Answers are ordered: every click or new question takes a fresh ticket and only the answer of
// the newest ticket is applied, so a status asked for before a click can never overwrite the
// click's result. After a click the status is asked again only if the action failed.
export class Relation<S> {
  /** undefined while unknown */
  state = $state<S | undefined>(undefined);
  private ticket = 0;

  constructor(
    private readonly ask: () => Promise<S>,
    private readonly failureText: string,
  ) {}

  /** Forgets the state and asks the service for it. */
  async refresh(): Promise<void> {
    const ticket = ++this.ticket;
    this.state = undefined;
    try {
      const answer = await this.ask();
      if (ticket === this.ticket) this.state = answer;
    } catch (error) {
      console.error(this.failureText, error);
    }
  }

  /** Runs a click's action; on success the state becomes `next` and `onsuccess` runs. */
  async act(action: () => Promise<unknown>, next: S, onsuccess: () => void = () => {}): Promise<void> {
    const ticket = ++this.ticket;
    this.state = undefined;
    try {
      await action();
    } catch (error) {
      console.error(this.failureText, error);
      if (ticket === this.ticket) await this.refresh();
      return;
    }
    if (ticket !== this.ticket) return;
    this.state = next;
    onsuccess();
  }

  /** A state learnt elsewhere (the same request answered in the notifications panel). */
  apply(state: S): void {
    this.ticket++;
    this.state = state;
  }
}
