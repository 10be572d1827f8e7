import { describe, expect, it, vi } from 'vitest';
import { Relation } from './relation.svelte';

/** A promise the test settles by hand. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => ((resolve = yes), (reject = no)));
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve));

describe('Relation', () => {
  it('is unknown until the first answer', async () => {
    const answer = deferred<string>();
    const relation = new Relation(() => answer.promise, 'Failed:');
    const asked = relation.refresh();
    expect(relation.state).toBeUndefined();
    answer.resolve('none');
    await asked;
    expect(relation.state).toBe('none');
  });

  it('drops a status answer that was asked for before a click and arrives after it', async () => {
    const early = deferred<string>();
    const relation = new Relation(() => early.promise, 'Failed:');
    void relation.refresh();
    const onsuccess = vi.fn();
    await relation.act(async () => {}, 'youOffered', onsuccess);
    expect(relation.state).toBe('youOffered');
    early.resolve('none');
    await flush();
    expect(relation.state).toBe('youOffered');
    expect(onsuccess).toHaveBeenCalledOnce();
  });

  it('keeps the last of two clicks whatever order their answers come in', async () => {
    const relation = new Relation(async () => 'none', 'Failed:');
    const first = deferred<void>();
    const second = deferred<void>();
    const firstClick = relation.act(() => first.promise, 'youOffered');
    const secondClick = relation.act(() => second.promise, 'none');
    second.resolve();
    await secondClick;
    first.resolve();
    await firstClick;
    expect(relation.state).toBe('none');
  });

  it('asks again when an action fails and sends no usage event', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const ask = vi.fn(async () => 'befriended');
    const relation = new Relation(ask, 'Failed to change friendship:');
    const onsuccess = vi.fn();
    await relation.act(() => Promise.reject(new Error('Conflict')), 'none', onsuccess);
    expect(relation.state).toBe('befriended');
    expect(ask).toHaveBeenCalledOnce();
    expect(onsuccess).not.toHaveBeenCalled();
    expect(errors).toHaveBeenCalledWith('Failed to change friendship:', expect.any(Error));
    errors.mockRestore();
  });

  it('takes a state learnt elsewhere over a pending answer', async () => {
    const answer = deferred<string>();
    const relation = new Relation(() => answer.promise, 'Failed:');
    void relation.refresh();
    relation.apply('befriended');
    answer.resolve('theyOffered');
    await flush();
    expect(relation.state).toBe('befriended');
  });
});
