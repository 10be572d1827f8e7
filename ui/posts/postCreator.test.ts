import { describe, expect, it, vi } from 'vitest';
import type { Post } from '../service/records';
import { hasText, PostCreator } from './postCreator.svelte';

function fakeClient(overrides: Record<string, unknown> = {}) {
  return {
    draftPost: vi.fn().mockResolvedValue({ id: 99n, packs: [] }),
    finalizePost: vi.fn().mockResolvedValue({ id: 99n } as Post),
    trackAnalytic: vi.fn().mockResolvedValue(undefined),
    ...overrides,
  };
}

const gif = () => new File(['GIF89a'], 'cat.gif', { type: 'image/gif' });

describe('PostCreator', () => {
  it.each([
    ['<p></p>', false],
    ['<p> &nbsp; </p>', false],
    ['<p>hi</p>', true],
  ])('%s counts as text: %s', (markup, expected) => expect(hasText(markup)).toBe(expected));

  it('cannot submit an emptied editor, drafts a file without a body', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn());
    creator.setBody('<p></p>');
    expect(creator.canSubmit).toBe(false);
    creator.addFiles([gif()]);
    expect(creator.canSubmit).toBe(true);
    await creator.submit();
    expect(client.draftPost.mock.calls[0][0].body).toBeUndefined();
    expect(client.draftPost.mock.calls[0][0].attachments).toEqual([{ filename: 'cat.gif', type: 'image/gif', size: 6 }]);
  });

  it('publishes a text post at once and hands over the published post', async () => {
    const client = fakeClient({ finalizePost: vi.fn().mockResolvedValue({ id: 1234n }) });
    const published = vi.fn();
    const creator = new PostCreator(client as never, published, 7n);
    creator.setBody('<p>hello</p>');
    await creator.submit();
    expect(client.draftPost).toHaveBeenCalledWith({ body: '<p>hello</p>', attachments: undefined, group: 7n, replyTo: undefined });
    expect(client.finalizePost).toHaveBeenCalledWith({ id: 99n });
    expect(published).toHaveBeenCalledWith({ id: 1234n });
  });

  it('drafts a reply to the post it was given', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn(), undefined, 42n);
    creator.setBody('<p>agreed</p>');
    await creator.submit();
    expect(client.draftPost.mock.calls[0][0].replyTo).toBe(42n);
    expect(client.trackAnalytic.mock.calls[0][0].data.hasReply).toBe(true);
  });

  it('finalizes once, after the third of three uploads', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn());
    creator.addFiles([gif(), gif(), gif()]);
    await creator.submit();
    expect(creator.pending).toBe(3);
    await creator.uploaded();
    await creator.uploaded();
    expect(client.finalizePost).not.toHaveBeenCalled();
    await Promise.all([creator.uploaded(), creator.uploaded()]);
    expect(client.finalizePost).toHaveBeenCalledTimes(1);
  });

  it('a failed upload publishes nothing and says why', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn());
    creator.addFiles([gif(), gif()]);
    await creator.submit();
    await creator.uploaded();
    creator.uploadFailed('Upload failed');
    await creator.uploaded();
    expect(client.finalizePost).not.toHaveBeenCalled();
    expect(creator.error).toBe('Upload failed');
    expect(creator.busy).toBe(false);
  });

  it('a failed draft keeps the text and files, ends the spinner and can be tried again', async () => {
    const client = fakeClient({ draftPost: vi.fn().mockRejectedValueOnce(new Error('Payload Too Large')).mockResolvedValue({ id: 5n }) });
    vi.spyOn(console, 'debug').mockImplementation(() => {});
    const creator = new PostCreator(client as never, vi.fn());
    creator.setBody('<p>keep me</p>');
    await creator.submit();
    expect(creator.error).toBe('Payload Too Large');
    expect(creator.busy).toBe(false);
    expect(creator.body).toBe('<p>keep me</p>');
    expect(creator.canSubmit).toBe(false);
    expect(client.trackAnalytic).toHaveBeenCalledWith(expect.objectContaining({ action: 'error', data: { error: 'Payload Too Large', stage: 'draft' } }));
    creator.setBody('<p>keep me!</p>');
    await creator.submit();
    expect(client.finalizePost).toHaveBeenCalledWith({ id: 5n });
  });

  it('a draft answered without an id shows its error', async () => {
    const client = fakeClient({ draftPost: vi.fn().mockResolvedValue({ error: 'Group is read-only' }) });
    const creator = new PostCreator(client as never, vi.fn());
    creator.setBody('<p>x</p>');
    await creator.submit();
    expect(creator.error).toBe('Group is read-only');
    expect(client.finalizePost).not.toHaveBeenCalled();
  });

  it('a failed publish ends the spinner and publishes the same draft on the next try', async () => {
    const client = fakeClient({ finalizePost: vi.fn().mockRejectedValueOnce(new Error('Not Found')).mockResolvedValue({ id: 99n }) });
    const published = vi.fn();
    const creator = new PostCreator(client as never, published);
    creator.setBody('<p>x</p>');
    await creator.submit();
    expect(creator.error).toBe('Not Found');
    expect(creator.finalizing).toBe(false);
    creator.setBody('<p>x</p>');
    await creator.submit();
    expect(client.draftPost).toHaveBeenCalledTimes(1);
    expect(published).toHaveBeenCalledTimes(1);
  });
});

describe('PostCreator with attachment tiles', () => {
  it('waits for the tiles to check their files and declares what will be sent', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn());
    const photo = new File([new Uint8Array(50)], 'big.jpg', { type: 'image/jpeg' });
    const clip = new File([new Uint8Array(9)], 'clip.mov', { type: 'video/quicktime' });
    const bogus = gif();
    creator.addFiles([photo, clip, bogus]);
    [photo, clip, bogus].forEach((file) => creator.filePreparing(file));
    expect(creator.canSubmit).toBe(false);
    creator.filePrepared(photo, new File([new Uint8Array(20)], 'big.jpg', { type: 'image/jpeg' }));
    creator.filePrepared(clip, clip);
    creator.fileRefused(bogus, 'This file is not a PNG, JPEG, GIF or WebP picture.');
    expect(creator.notice).toBe('cat.gif: This file is not a PNG, JPEG, GIF or WebP picture.');
    expect(creator.canSubmit).toBe(true);
    await creator.submit();
    expect(client.draftPost.mock.calls[0][0].attachments).toEqual([
      { filename: 'big.jpg', type: 'image/jpeg', size: 20 },
      { filename: 'clip.mov', type: 'video/mov', size: 9 },
    ]);
  });

  it('a failed upload ends the spinner; its retry brings it back and the post is published after it', async () => {
    const client = fakeClient();
    const creator = new PostCreator(client as never, vi.fn());
    creator.addFiles([gif(), gif()]);
    await creator.submit();
    await creator.uploaded();
    creator.uploadFailed('The upload failed (status 502).');
    expect([creator.busy, creator.error]).toEqual([false, 'The upload failed (status 502).']);
    creator.uploadRetried();
    expect([creator.busy, creator.error]).toEqual([true, undefined]);
    await creator.uploaded();
    expect(client.finalizePost).toHaveBeenCalledTimes(1);
  });
});
