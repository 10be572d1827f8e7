import { fireEvent } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import type { Post, Thread } from '../service/records';
import PostList from './PostList.svelte';

afterEach(() => {
  document.body.removeAttribute('style');
});

function appWithPosts(count: number) {
  const app = testApp();
  for (let i = 1; i <= count; i++) {
    app.cache.posts.set(BigInt(i), { id: BigInt(i), author: 1n, body: `<p>post ${i}</p>`, echoes: 0n, likes: 0n, replies: 0n, publish: new Date(), created: new Date() } as Post);
  }
  return app;
}

/** Scrolls the body, which the test makes the list's scrolling ancestor, to its end. */
async function scrollToEnd(): Promise<void> {
  Object.defineProperty(document.body, 'scrollHeight', { value: 1000, configurable: true });
  Object.defineProperty(document.body, 'clientHeight', { value: 100, configurable: true });
  document.body.scrollTop = 900;
  await fireEvent.scroll(document.body);
}

describe('PostList', () => {
  it('shows its placeholder, then pages threads that arrive later as the reader scrolls', async () => {
    vi.useFakeTimers();
    document.body.style.overflowY = 'auto';
    const threads: Thread[] = Array.from({ length: 45 }, (_, i) => ({ focus: BigInt(i + 1) }));
    const { container, rerender } = renderWithApp(PostList, { threads: [] as Thread[], placeholder: 'Nothing yet', onnavigate: vi.fn() }, appWithPosts(45));
    expect(container.textContent).toContain('Nothing yet');

    await rerender({ threads, placeholder: 'Nothing yet', onnavigate: vi.fn() });
    flushSync();
    expect(container.querySelectorAll('.thread')).toHaveLength(20);
    await scrollToEnd();
    await vi.advanceTimersByTimeAsync(200); // read in the next frame, the step drawn over a few more
    expect(container.querySelectorAll('.thread')).toHaveLength(40);
    await scrollToEnd();
    await vi.advanceTimersByTimeAsync(200);
    expect(container.querySelectorAll('.thread')).toHaveLength(45);
    vi.useRealTimers();
  });
});
