// The first requests of the view the program starts on leave while the program starts, beside the
// sign-in check instead of after it, and the view takes their answers when it mounts. An answer
// goes to the same route asked with the same request, as many times as it was sent for (once unless
// several parts of the window start with the same request); one that failed is asked again by the
// view itself, so the view's own error handling applies. Answers nobody took are dropped when the
// start view is left, so a later visit never sees an old page.
import type { ServiceClient } from '../service/client';

type RouteName = keyof ServiceClient;
type Call<K extends RouteName> = ServiceClient[K] extends (...args: infer A) => infer R ? { args: A; answer: R } : never;

/** A request as text: equal requests name the same answer. */
function keyOf(route: string, args: unknown[]): string {
  return route + ' ' + JSON.stringify(args, (_key, value) => (typeof value === 'bigint' ? `${value}n` : value));
}

export class StartRequests {
  readonly #client: ServiceClient;
  readonly #answers = new Map<string, { answer: Promise<unknown>; takers: number }>();

  constructor(client: ServiceClient) {
    this.#client = client;
  }

  /** Sends a request now; its answer waits for the view that asks the same. */
  send<K extends RouteName>(route: K, ...args: Call<K>['args']): void {
    this.sendFor(1, route, ...args);
  }

  /** Sends a request now; its answer waits for the first `takers` that ask the same. */
  sendFor<K extends RouteName>(takers: number, route: K, ...args: Call<K>['args']): void {
    const answer = this.#invoke(route, args);
    answer.catch(() => {}); // a failure is the taker's to report, when it asks again
    this.#answers.set(keyOf(route, args), { answer, takers });
  }

  /** The answer sent ahead for this route and request (while takers are left), else a fresh request. */
  call<K extends RouteName>(route: K, ...args: Call<K>['args']): Call<K>['answer'] {
    const key = keyOf(route, args);
    const early = this.#answers.get(key);
    if (!early) return this.#invoke(route, args) as Call<K>['answer'];
    if (--early.takers === 0) this.#answers.delete(key);
    return early.answer.catch(() => this.#invoke(route, args)) as Call<K>['answer'];
  }

  /** Forgets every answer not taken yet. */
  drop(): void {
    this.#answers.clear();
  }

  #invoke(route: RouteName, args: unknown[]): Promise<unknown> {
    return (this.#client[route] as (...given: unknown[]) => Promise<unknown>)(...args);
  }
}
