// The post creator's state: editing → drafting → uploading (pending > 0) → finalizing → done.
// Drafting declares the body and the files and gets one upload slot per file; each attachment
// reports its upload's completion; when none is pending the draft is published once. Any failure
// ends the spinner with a readable error and keeps the text and the files for another try.
// Attachment tiles check (and shrink) their files first: the draft waits for that and declares
// what will really be sent; a refused file leaves the list with a notice. A failed upload ends the
// spinner; its tile's retry brings it back.
import { SvelteMap, SvelteSet } from 'svelte/reactivity';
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
  /** why a chosen file was dropped, shown under the form without blocking it */
  notice = $state<string>();
  #preparing = new SvelteSet<globalThis.File>();
  #prepared = new SvelteMap<globalThis.File, globalThis.File>();
  #failedUploads = $state(0);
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
    return this.drafting || (this.pending > 0 && this.#failedUploads === 0) || this.finalizing;
  }

  get canSubmit(): boolean {
    return (this.files.length > 0 || hasText(this.body)) && this.error === undefined && !this.busy && this.#preparing.size === 0;
  }

  /** A tile started checking a file; the draft waits until it is done. */
  filePreparing(file: globalThis.File): void {
    this.#preparing.add(file);
  }

  /** A tile checked a file: `working` (the file, or its shrunk copy) is what the draft declares. */
  filePrepared(file: globalThis.File, working: globalThis.File): void {
    this.#preparing.delete(file);
    this.#prepared.set(file, working);
  }

  /** A file that cannot be sent leaves the list, with the reason as a notice. */
  fileRefused(file: globalThis.File, message: string): void {
    this.#preparing.delete(file);
    this.notice = `${file.name}: ${message}`;
    if (this.id === undefined) this.files = this.files.filter((f) => f !== file);
    else this.uploadFailed(this.notice);
  }

  setBody(markup: string): void {
    this.body = markup;
    this.error = undefined;
  }

  addFiles(files: globalThis.File[]): void {
    this.files = [...this.files, ...files];
    this.error = undefined;
    this.notice = undefined;
  }

  removeFile(index: number): void {
    if (this.id !== undefined) return;
    const removed = this.files[index];
    this.files = this.files.filter((_, i) => i !== index);
    this.#preparing.delete(removed);
    this.#prepared.delete(removed);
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
        attachments: this.files.length ? this.files.map((file) => this.#declared(this.#prepared.get(file) ?? file)) : undefined,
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

  /** One attachment's upload failed: nothing is published, the spinner ends, and the error says why. */
  uploadFailed(message: string): void {
    this.#failedUploads++;
    this.error = message;
  }

  /** A failed attachment is being uploaded again. */
  uploadRetried(): void {
    this.#failedUploads = Math.max(0, this.#failedUploads - 1);
    if (this.#failedUploads === 0) this.error = undefined;
  }

  #declared(file: globalThis.File) {
    // browsers name .mov files "video/quicktime"; the service knows them as "video/mov"
    const type = file.type === 'video/quicktime' ? 'video/mov' : file.type;
    return { filename: file.name, type: type as never, size: file.size };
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
