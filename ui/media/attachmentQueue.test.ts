import { describe, expect, it, vi } from 'vitest';
import { AttachmentQueue } from './attachmentQueue.svelte';

const picture = (name: string) => new File(['x'], name, { type: 'image/png' });

describe('AttachmentQueue', () => {
  it('gives each checked picture a slot and offers the ids of finished uploads only', async () => {
    const authorize = vi.fn().mockResolvedValueOnce({ id: 11n, url: 'u11' }).mockResolvedValueOnce({ id: 12n, url: 'u12' });
    const queue = new AttachmentQueue();
    queue.add([picture('a.png'), picture('b.png')]);
    const [a, b] = queue.items.map((item) => item.key);
    expect(queue.busy).toBe(true);
    await queue.prepared(a, authorize);
    await queue.prepared(b, authorize);
    expect(queue.items.map((item) => item.pack?.url)).toEqual(['u11', 'u12']);
    queue.uploaded(b);
    expect([queue.ids, queue.busy]).toEqual([[12n], true]);
    queue.remove(a);
    expect([queue.ids, queue.busy]).toEqual([[12n], false]);
  });

  it('a picture whose slot is refused does not hold the message back, and sends nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const queue = new AttachmentQueue();
    queue.add([picture('a.png')]);
    await queue.prepared(queue.items[0].key, () => Promise.reject(new Error('Unauthorized')));
    queue.uploaded(queue.items[0].key);
    expect([queue.ids, queue.busy, queue.items[0].failed]).toEqual([[], false, true]);
  });
});
