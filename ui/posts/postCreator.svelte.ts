// The post creator's state: editing → drafting → uploading (pending > 0) → finalizing → done.
// Drafting declares the body and the files and gets one upload slot per file; each attachment
// reports its upload's completion; when none is pending the draft is published once. Any failure
// ends the spinner with a readable error and keeps the text and the files for another try.
import type { ServiceClient } from '../service/client';
import type { FileDraft, Post } from '../service/records';

type CreatorClient = Pick<ServiceClient, 'draftPost' | 'finalizePost' | 'trackAnalytic'>;

const COMPONENT = 'post_creator';

/** Whether editor markup holds text a reader would see ("<p></p>" does not). */
export function hasText(markup: string): boolean {
  return markup.replace(/<[^>]*>/g, '').replace(/&nbsp;/g, ' ').trim() !== '';
}

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export class PostCreator {
  id = $state<bigint>();
  body = $state('');
  error = $state<string>();
  files = $state<globalThis.File[]>([]);
  packs = $state<FileDraft[]>([]);
  pending = $state(0);
  drafting = $state(false);
  finalizing = $state(false);
  selectedGroupId = $state<string>();
  #client: CreatorClient;
  #onpublished: (post: Post) => void;
  #replyTo: bigint | undefined;

  constructor(client: CreatorClient, onpublished: (post: Post) => void, defaultGroup?: bigint, replyTo?: bigint) {
    this.#client = client;
    this.#onpublished = onpublished;
    this.#replyTo = replyTo;
    this.selectedGroupId = defaultGroup === undefined ? undefined : String(defaultGroup);
  }

  get busy(): boolean {
    return this.drafting || this.pending > 0 || this.finalizing;
  }

  get canSubmit(): boolean {
    return (this.files.length > 0 || hasText(this.body)) && this.error === undefined && !this.busy;
  }

  setBody(markup: string): void {
    this.body = markup;
    this.error = undefined;
  }

  addFiles(files: globalThis.File[]): void {
    this.files = [...this.files, ...files];
    this.error = undefined;
  }

  removeFile(index: number): void {
    if (this.id !== undefined) return;
    this.files = this.files.filter((_, i) => i !== index);
  }

  async submit(): Promise<void> {
    if (!this.canSubmit) return;
    // a draft that was made already is only published again
    if (this.id !== undefined) return this.#finalize();
    const group = this.selectedGroupId === undefined ? undefined : BigInt(this.selectedGroupId);
    this.#track('post_create', {
      hasBody: hasText(this.body),
      fileCount: this.files.length,
      hasReply: this.#replyTo !== undefined,
      hasEcho: false,
      hasGroup: group !== undefined,
      bodyLength: this.body.length,
    });
    this.drafting = true;
    try {
      const answer = await this.#client.draftPost({
        body: hasText(this.body) ? this.body : undefined,
        attachments: this.files.length ? this.files.map((file) => ({ filename: file.name, type: file.type as never, size: file.size })) : undefined,
        group,
        replyTo: this.#replyTo,
      });
      if (answer.id === undefined) return this.#fail(answer.error ?? 'Unknown frontend error', 'draft');
      this.id = answer.id;
      this.packs = answer.packs ?? [];
      this.pending = this.files.length;
    } catch (error) {
      return this.#fail(messageOf(error, 'Unable to create the post'), 'draft');
    } finally {
      this.drafting = false;
    }
    await this.#finalizeWhenReady();
  }

  /** One attachment's upload has finished. */
  async uploaded(): Promise<void> {
    this.pending = Math.max(0, this.pending - 1);
    await this.#finalizeWhenReady();
  }

  /** One attachment's upload failed: nothing is published, and the error says why. */
  uploadFailed(message: string): void {
    this.pending = 0;
    this.error = message;
  }

  async #finalizeWhenReady(): Promise<void> {
    if (this.pending === 0 && !this.finalizing && this.id !== undefined && this.error === undefined) await this.#finalize();
  }

  async #finalize(): Promise<void> {
    this.finalizing = true;
    try {
      const post = await this.#client.finalizePost({ id: this.id! });
      this.#track('post_create', { postId: String(post.id), success: true, stage: 'finalized' });
      this.#onpublished(post);
    } catch (error) {
      this.#fail(messageOf(error, 'Unable to publish the post'), 'finalize');
    } finally {
      this.finalizing = false;
    }
  }

  #fail(message: string, stage: string): void {
    this.error = message;
    this.#track('error', { error: message, stage });
  }

  #track(action: 'post_create' | 'error', data: Record<string, unknown>): void {
    this.#client.trackAnalytic({ action, component: COMPONENT, data }).catch((error: unknown) => console.debug('Analytics failed:', error));
  }
}
