// Pictures attached to a chat message before it is sent. Each gets its own upload slot once its
// tile has checked it; the message takes the ids of those whose upload is done, and cannot be sent
// while one is still on its way.
import type { UploadPack } from './uploadTile.svelte';

export interface QueuedAttachment {
  key: number;
  file: File;
  pack?: UploadPack;
  fileId?: bigint;
  failed?: boolean;
}

export type Authorize = () => Promise<{ id: bigint; url: string }>;

export class AttachmentQueue {
  items = $state<QueuedAttachment[]>([]);
  #nextKey = 1;

  get ids(): bigint[] {
    return this.items.flatMap((item) => (item.fileId === undefined ? [] : [item.fileId]));
  }

  /** Whether an attachment is still being checked or uploaded. */
  get busy(): boolean {
    return this.items.some((item) => item.fileId === undefined && !item.failed);
  }

  add(files: File[]): void {
    this.items = [...this.items, ...files.map((file) => ({ key: this.#nextKey++, file }))];
  }

  remove(key: number): void {
    this.items = this.items.filter((item) => item.key !== key);
  }

  /** The tile checked its file: it gets a slot to upload into. */
  async prepared(key: number, authorize: Authorize): Promise<void> {
    try {
      const slot = await authorize();
      this.#update(key, { pack: { id: slot.id, url: slot.url } });
    } catch (error) {
      console.error('Failed to authorize image upload:', error);
      this.#update(key, { failed: true });
    }
  }

  uploaded(key: number): void {
    const item = this.items.find((i) => i.key === key);
    if (item?.pack) this.#update(key, { fileId: item.pack.id });
  }

  failed(key: number, failed: boolean): void {
    this.#update(key, { failed });
  }

  clear(): void {
    this.items = [];
  }

  #update(key: number, change: Partial<QueuedAttachment>): void {
    this.items = this.items.map((item) => (item.key === key ? { ...item, ...change } : item));
  }
}
