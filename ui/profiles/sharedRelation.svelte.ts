// Keeps a button's relation in step with the entity cache, where every view writes what it learnt
// about the signed-in user's relation to someone: a change made elsewhere (the same friend
// request accepted in the notifications panel) shows at once. What the cache held before the
// button appeared is not trusted: the button asks the service.
import { untrack } from 'svelte';
import type { SvelteMap } from 'svelte/reactivity';
import type { Relation } from './relation.svelte';

export function followCache<S>(relation: Relation<S>, cache: SvelteMap<bigint, S>, userId: () => bigint): void {
  let seen = untrack(() => cache.get(userId()));
  $effect(() => {
    const known = cache.get(userId());
    if (known === seen) return;
    seen = known;
    if (known !== undefined && known !== untrack(() => relation.state)) relation.apply(known);
  });
  $effect(() => {
    const state = relation.state;
    if (state === undefined) return;
    untrack(() => {
      seen = state;
      cache.set(userId(), state);
    });
  });
}
