// The first requests of the view the program starts on leave while the program starts, beside the
// sign-in check instead of after it, and the view takes their answers when it mounts. An answer
// goes once, to the same route asked with the same request; one that failed is asked again by the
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
  readonly #answers = new Map<string, Promise<unknown>>();

  constructor(client: ServiceClient) {
    this.#client = client;
  }

  /** Sends a request now; its answer waits for the view that asks the same. */
  send<K extends RouteName>(route: K, ...args: Call<K>['args']): void {
    const answer = this.#invoke(route, args);
    answer.catch(() => {}); // a failure is the taker's to report, when it asks again
    this.#answers.set(keyOf(route, args), answer);
  }

  /** The answer sent ahead for this route and request (once), else a fresh request. */
  call<K extends RouteName>(route: K, ...args: Call<K>['args']): Call<K>['answer'] {
    const key = keyOf(route, args);
    const early = this.#answers.get(key);
    if (!early) return this.#invoke(route, args) as Call<K>['answer'];
    this.#answers.delete(key);
    return early.catch(() => this.#invoke(route, args)) as Call<K>['answer'];
  }

  /** Forgets every answer not taken yet. */
  drop(): void {
    this.#answers.clear();
  }

  #invoke(route: RouteName, args: unknown[]): Promise<unknown> {
    return (this.#client[route] as (...given: unknown[]) => Promise<unknown>)(...args);
  }
}
