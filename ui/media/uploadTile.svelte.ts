// One attachment tile's upload: chosen → checked → (shrunk) → previewed → waiting for its slot →
// submitting → uploaded → succeeded, or failed with a readable message. Readiness is decided by
// the service's report on the awaitFile stream alone. A video whose upload breaks is started
// again after a pause that doubles, a bounded number of times; a failure that remains, a failed
// picture upload, failed processing or a report that never comes end in the failed state with a
// retry. At most one awaitFile stream is open per tile: a new attempt closes the previous one.
import type { PhraseKey } from '../core/i18n/phrasebook';
import type { StreamHandle } from '../service/stream';
import type { File as ServiceFile } from '../service/records';
import type { CheckedFile } from './fileCheck';
import { IMAGE_SIZE_LIMIT } from './limits';

export type TilePhase = 'checking' | 'shrinking' | 'previewing' | 'waiting' | 'submitting' | 'uploaded' | 'succeeded' | 'failed';

/** The slot the draft gave this file: the file id and its one-time upload address. */
export interface UploadPack {
  id: bigint;
  url: string;
}

export interface VideoEvents {
  progress(percent: number): void;
  success(): void;
  error(message: string): void;
}

export interface UploadServices {
  check(file: File, allowVideo: boolean): Promise<CheckedFile>;
  shrink(file: File): Promise<File>;
  /** An address that shows the file (a video's frame), or undefined when there is none. */
  preview(file: File, kind: 'image' | 'video'): Promise<string | undefined>;
  releasePreview(address: string): void;
  postImage(url: string, file: File): Promise<void>;
  startVideo(url: string, file: File, events: VideoEvents): { abort(): void };
  confirmImage(id: bigint): Promise<void>;
  awaitFile(id: bigint): StreamHandle<ServiceFile>;
  getFile(id: bigint): Promise<ServiceFile>;
}

export interface TileCallbacks {
  /** the file was checked (and shrunk where needed): this is what will be sent */
  onprepared?(working: File): void;
  /** the file cannot be sent at all; nothing was uploaded */
  onrefused?(message: string): void;
  onfinished?(file: ServiceFile): void;
  onupload?(url: string): void;
  onfailed?(message: string): void;
  onretry?(): void;
}

export const VIDEO_RESTARTS = 3;
export const RESTART_DELAY_MS = 2000;
export const READY_TIMEOUT_MS = 120_000;
/** Phrasebook keys of the tile's own sentences; a message that is no key is the service's own. */
export const TILE_MESSAGES = {
  shrink: 'mediaShrinkFailed',
  upload: 'mediaUploadFailed',
  video: 'mediaVideoFailed',
  processing: 'mediaProcessingFailed',
  timeout: 'mediaNotReady',
} as const satisfies Record<string, PhraseKey>;

/** The stream's failure item ({status: 409, error}) as its readable reason, or undefined for a file. */
function processingFailure(item: unknown): string | undefined {
  const { status, error } = item as { status?: unknown; error?: unknown };
  if (typeof status !== 'number' && error === undefined) return undefined;
  return typeof error === 'string' && error ? error : TILE_MESSAGES.processing;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class UploadTile {
  phase = $state<TilePhase>('checking');
  kind = $state<'image' | 'video'>();
  preview = $state<string>();
  progress = $state(0);
  message = $state<string>();
  /** whether a failure can be tried again (a refused file cannot) */
  retryable = $state(false);
  #working: File | undefined;
  #pack: UploadPack | undefined;
  #stream: StreamHandle<ServiceFile> | undefined;
  #video: { abort(): void } | undefined;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #restarts = 0;
  #attempt = 0;
  #destroyed = false;

  constructor(
    private readonly file: File,
    private readonly allowVideo: boolean,
    private readonly services: UploadServices,
    private readonly callbacks: TileCallbacks = {},
  ) {}

  get working(): boolean {
    return this.phase === 'checking' || this.phase === 'shrinking' || this.phase === 'previewing';
  }

  get submitting(): boolean {
    return this.phase === 'submitting' || this.phase === 'uploaded';
  }

  /** Checks, shrinks and previews the file; uploads it once the pack is there too. */
  async take(): Promise<void> {
    const checked = await this.services.check(this.file, this.allowVideo);
    if (this.#destroyed) return;
    if (!checked.ok) return this.#refuse(checked.message);
    this.kind = checked.kind;
    if (!(await this.#prepare())) return;
    this.phase = 'previewing';
    const preview = await this.services.preview(this.#working!, checked.kind).catch((error: unknown) => {
      console.error('Failed to make the preview:', error);
      return undefined;
    });
    if (this.#destroyed) {
      if (preview) this.services.releasePreview(preview);
      return;
    }
    this.preview = preview;
    this.phase = 'waiting';
    this.#submitWhenReady();
  }

  setPack(pack: UploadPack): void {
    if (this.#pack) return;
    this.#pack = pack;
    this.#submitWhenReady();
  }

  retry(): void {
    if (this.phase !== 'failed' || !this.retryable) return;
    this.message = undefined;
    this.retryable = false;
    this.#restarts = 0;
    this.callbacks.onretry?.();
    this.phase = 'waiting';
    this.#submitWhenReady();
  }

  destroy(): void {
    this.#destroyed = true;
    this.#stopAttempt();
    if (this.preview) this.services.releasePreview(this.preview);
    this.preview = undefined;
  }

  async #prepare(): Promise<boolean> {
    if (this.kind === 'video' || this.file.size <= IMAGE_SIZE_LIMIT) {
      this.#working = this.file;
    } else {
      this.phase = 'shrinking';
      try {
        this.#working = await this.services.shrink(this.file);
      } catch (error) {
        console.error('RESIZE: Failed to resize image:', error);
        if (!this.#destroyed) this.#refuse(TILE_MESSAGES.shrink);
        return false;
      }
    }
    if (this.#destroyed) return false;
    this.callbacks.onprepared?.(this.#working);
    return true;
  }

  #refuse(message: string): void {
    this.phase = 'failed';
    this.message = message;
    this.callbacks.onrefused?.(message);
  }

  #submitWhenReady(): void {
    if (this.phase !== 'waiting' || !this.#pack || !this.#working || this.#destroyed) return;
    // never sent over the limit, whatever happened before
    if (this.kind === 'image' && this.#working.size > IMAGE_SIZE_LIMIT) return this.#refuse(TILE_MESSAGES.shrink);
    this.phase = 'submitting';
    this.progress = 0;
    const attempt = ++this.#attempt;
    this.#watchReadiness(this.#pack.id, attempt);
    if (this.kind === 'video') this.#sendVideo(this.#pack, attempt);
    else void this.#sendImage(this.#pack, attempt);
  }

  #watchReadiness(id: bigint, attempt: number): void {
    this.#stream?.close();
    const stream = this.services.awaitFile(id);
    this.#stream = stream;
    stream.listen((item) => {
      if (attempt !== this.#attempt) return;
      const failure = processingFailure(item);
      if (failure !== undefined) this.#fail(failure);
      else this.#ready(item);
    });
    stream.on('close', (event) => {
      // a normal or refusing close before any report ends the stream for good: the file's record
      // says whether it became ready all the same (a report lost on the way) or not
      const final = event.code === 1000 || event.code >= 4000;
      if (final && attempt === this.#attempt && this.#stream === stream && this.submitting) void this.#askFile(id, attempt);
    });
  }

  async #askFile(id: bigint, attempt: number): Promise<void> {
    const file = await this.services.getFile(id).catch(() => undefined);
    if (attempt !== this.#attempt || !this.submitting) return;
    if (file?.status === 'ready') this.#ready(file);
    else this.#fail(TILE_MESSAGES.processing);
  }

  async #sendImage(pack: UploadPack, attempt: number): Promise<void> {
    try {
      await this.services.postImage(pack.url, this.#working!);
    } catch (error) {
      if (attempt !== this.#attempt) return;
      console.error('Failed to upload image:', error);
      return this.#fail(errorText(error) || TILE_MESSAGES.upload);
    }
    if (attempt === this.#attempt) this.#uploaded();
    // confirmed even when the report came first; readiness stays the stream's to decide
    await this.services.confirmImage(pack.id).catch((error: unknown) => console.error('Failed to confirm image upload:', error));
  }

  #sendVideo(pack: UploadPack, attempt: number): void {
    this.#video = this.services.startVideo(pack.url, this.#working!, {
      progress: (percent) => {
        if (attempt === this.#attempt) this.progress = percent;
      },
      success: () => {
        if (attempt !== this.#attempt) return;
        console.log('Video upload succeeded');
        this.#uploaded();
      },
      error: (message) => {
        if (attempt === this.#attempt) this.#videoFailed(message);
      },
    });
  }

  #videoFailed(message: string): void {
    console.error('Video upload failed:', message);
    this.#stopAttempt();
    if (this.#restarts >= VIDEO_RESTARTS) return this.#fail(TILE_MESSAGES.video);
    const delay = RESTART_DELAY_MS * 2 ** this.#restarts++;
    this.phase = 'waiting';
    this.#timer = setTimeout(() => this.#submitWhenReady(), delay);
  }

  #uploaded(): void {
    if (this.phase !== 'submitting') return;
    this.phase = 'uploaded';
    this.#timer = setTimeout(() => this.#fail(TILE_MESSAGES.timeout), READY_TIMEOUT_MS);
  }

  #ready(file: ServiceFile): void {
    if (!this.submitting) return;
    this.#stopAttempt();
    this.callbacks.onfinished?.(file);
    this.callbacks.onupload?.(this.#pack!.url);
    this.phase = 'succeeded';
    this.progress = 100;
    this.#working = undefined;
  }

  #fail(message: string): void {
    this.#stopAttempt();
    this.phase = 'failed';
    this.message = message;
    this.retryable = true;
    this.callbacks.onfailed?.(message);
  }

  /** Ends whatever the current attempt holds open: its stream, its video upload, its timer. */
  #stopAttempt(): void {
    this.#attempt++;
    this.#stream?.close();
    this.#stream = undefined;
    this.#video?.abort();
    this.#video = undefined;
    if (this.#timer !== undefined) clearTimeout(this.#timer);
    this.#timer = undefined;
  }
}
