import { fireEvent, within } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import type { File, Post, User } from '../service/records';
import DynamicPost from './DynamicPost.svelte';

const AUTHOR = 5n;

function appWith(post: Partial<Post>, files: File[] = []) {
  const app = testApp();
  app.cache.users.set(AUTHOR, { id: AUTHOR, username: 'pixel' } as User);
  app.cache.posts.set(1n, { id: 1n, author: AUTHOR, echoes: 0n, likes: 0n, replies: 0n, score: 3n, publish: new Date(), created: new Date(), ...post } as Post);
  for (const file of files) app.cache.files.set(file.id, file);
  return app;
}

function renderPost(post: Partial<Post>, files: File[] = []) {
  const app = appWith(post, files);
  const onnavigate = vi.spyOn(app.navigator, 'navigate');
  const { container } = renderWithApp(DynamicPost, { postId: 1n }, app);
  return { container, onnavigate };
}

describe('DynamicPost', () => {
  it.each([
    ['a script', '<script>window.hacked = 1</script><p>hi</p>'],
    ['a picture with an error handler', '<img src=x onerror="window.hacked = 1">hi'],
    ['a javascript: link', '<a href="javascript:window.hacked=1">go</a>'],
    ['a handler on a paragraph', '<p onclick="window.hacked = 1">hi</p>'],
    ['frames', '<iframe srcdoc="<script>window.hacked=1</script>"></iframe>hi'],
    ['markup that becomes a mention', '<p>@<b onmouseover="x()">nova</b></p>'],
  ])('shows %s from a body inert', (_name, body) => {
    const { container } = renderPost({ body });
    const shown = container.querySelector('.body');
    expect(shown?.querySelector('script, img, iframe, [onclick], [onmouseover]')).toBeNull();
    expect([...(shown?.querySelectorAll('a') ?? [])].some((a) => a.getAttribute('href')?.startsWith('javascript'))).toBe(false);
  });

  it('moves inside the program for a mention and marks a short body brief', async () => {
    const { container, onnavigate } = renderPost({ body: '<p>ask @rune</p>' });
    expect(container.querySelector('.body')?.classList.contains('brief')).toBe(true);
    await fireEvent.click(container.querySelector('a.mention')!);
    expect(onnavigate).toHaveBeenCalledWith('/u/rune');
  });

  it('shows "File missing" for a file the cache does not know, and tiles for the others', () => {
    const image = (id: bigint) => ({ id, supertype: 'image', hostId: `img${id}`, type: 'image/png' }) as File;
    const { container } = renderPost({ attachments: [10n, 11n, 12n] }, [image(10n), image(12n)]);
    const tiles = container.querySelectorAll('.attachments .tile');
    expect(tiles).toHaveLength(3);
    expect(container.querySelector('.attachments')?.classList.contains('three')).toBe(true);
    expect(container.querySelectorAll('.attachments img')).toHaveLength(2);
    expect(container.querySelector('.missing')?.textContent).toBe('File missing');
  });

  it('shows "File missing" when an image fails to load', async () => {
    const { container } = renderPost({ attachments: [10n] }, [{ id: 10n, supertype: 'image', hostId: 'x', type: 'image/png' } as File]);
    await fireEvent.error(container.querySelector('.attachments img')!);
    expect(container.querySelector('.missing')?.textContent).toBe('File missing');
  });

  it.each([
    ['its body', (container: HTMLElement) => container.querySelector('.body p')!],
    ['its title', (container: HTMLElement) => container.querySelector('.title')!],
    ['its reply count', (container: HTMLElement) => within(container).getByRole('button', { name: 'Open thread' })],
  ])('opens its thread on a click on %s', async (_, target) => {
    const { container, onnavigate } = renderPost({ title: 'Patch notes', body: '<p>long read</p>', replies: 4n });
    await fireEvent.click(target(container));
    expect(onnavigate).toHaveBeenCalledWith('/t/2');
  });

  it('writes a reply from the reply button and stays where it is; a selection made in the body opens nothing', async () => {
    const { container, onnavigate } = renderPost({ body: '<p>long read</p>' });
    const replies: unknown[] = [];
    const hear = (event: Event) => replies.push((event as CustomEvent).detail);
    window.addEventListener('replyTo', hear);
    try {
      await fireEvent.click(within(container).getByRole('button', { name: 'Reply' }));
      expect(replies).toEqual([1n]);
      const selection = window.getSelection()!;
      selection.selectAllChildren(container.querySelector('.body p')!);
      await fireEvent.click(container.querySelector('.body p')!);
      selection.removeAllRanges();
      expect(onnavigate).not.toHaveBeenCalled();
    } finally {
      window.removeEventListener('replyTo', hear);
    }
  });
});
