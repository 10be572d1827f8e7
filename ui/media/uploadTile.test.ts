import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { File as ServiceFile } from '../service/records';
import { REFUSALS } from './fileCheck';
import { IMAGE_SIZE_LIMIT } from './limits';
import { READY_TIMEOUT_MS, TILE_MESSAGES, UploadTile, VIDEO_RESTARTS, type UploadServices, type VideoEvents } from './uploadTile.svelte';

/** An awaitFile stream the test drives; it counts how many are open. */
class FakeStreams {
  open = new Set<FakeStream>();
  all: FakeStream[] = [];
  make = (id: bigint) => {
    const stream = new FakeStream(id, this);
    this.open.add(stream);
    this.all.push(stream);
    return stream;
  };
  get last(): FakeStream {
    return this.all[this.all.length - 1];
  }
}

class FakeStream {
  listeners: ((file: ServiceFile) => void)[] = [];
  closers: ((event: { code: number }) => void)[] = [];
  constructor(
    readonly id: bigint,
    private readonly owner: FakeStreams,
  ) {}
  listen(listener: (file: ServiceFile) => void) {
    this.listeners.push(listener);
  }
  on(kind: string, handler: (event: { code: number }) => void) {
    if (kind === 'close') this.closers.push(handler);
  }
  close() {
    this.owner.open.delete(this);
  }
  report(item: unknown = { id: this.id, supertype: 'image', status: 'ready' }) {
    this.listeners.forEach((l) => l(item as ServiceFile));
  }
  serviceCloses(code: number) {
    this.owner.open.delete(this);
    this.closers.forEach((c) => c({ code }));
  }
}

function fixture(overrides: Partial<UploadServices> = {}) {
  const streams = new FakeStreams();
  const videos: VideoEvents[] = [];
  const services: UploadServices = {
    check: vi.fn(async (file: File) =>
      file.type.startsWith('video/') ? { ok: true as const, kind: 'video' as const } : { ok: true as const, kind: 'image' as const },
    ),
    shrink: vi.fn(async (file: File) => new File(['small'], file.name, { type: file.type })),
    preview: vi.fn(async () => 'blob:preview'),
    releasePreview: vi.fn(),
    postImage: vi.fn(async () => {}),
    startVideo: vi.fn((_url: string, _file: File, events: VideoEvents) => {
      videos.push(events);
      return { abort: vi.fn() };
    }),
    confirmImage: vi.fn(async () => {}),
    awaitFile: vi.fn(streams.make) as never,
    getFile: vi.fn(async (id: bigint) => ({ id, status: 'waiting' }) as ServiceFile),
    ...overrides,
  };
  const callbacks = {
    onprepared: vi.fn(),
    onrefused: vi.fn(),
    onfinished: vi.fn(),
    onupload: vi.fn(),
    onfailed: vi.fn(),
    onretry: vi.fn(),
  };
  const tile = (file: File) => new UploadTile(file, true, services, callbacks);
  return { services, callbacks, streams, videos, tile };
}

const picture = (size = 10) => new File([new Uint8Array(size)], 'a.png', { type: 'image/png' });
const clip = () => new File([new Uint8Array(10)], 'a.mp4', { type: 'video/mp4' });
const pack = { id: 7n, url: '/upload/7' };

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('UploadTile', () => {
  it('uploads a picture once both the file and the slot are there, and succeeds on the report alone', async () => {
    const { services, callbacks, streams, tile } = fixture();
    const t = tile(picture());
    t.setPack(pack); // the slot may arrive before the preview is done
    await t.take();
    expect(services.postImage).toHaveBeenCalledWith('/upload/7', expect.any(File));
    await vi.waitFor(() => expect(services.confirmImage).toHaveBeenCalledWith(7n));
    expect(t.phase).toBe('uploaded');
    expect(callbacks.onupload).not.toHaveBeenCalled();
    streams.last.report();
    expect(t.phase).toBe('succeeded');
    expect(callbacks.onfinished).toHaveBeenCalledBefore(callbacks.onupload);
    expect(callbacks.onupload).toHaveBeenCalledWith('/upload/7');
    expect(streams.open.size).toBe(0);
    t.setPack({ id: 8n, url: '/upload/8' });
    expect(services.postImage).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a refused file', { check: async () => ({ ok: false as const, message: REFUSALS.notImage }) }, picture(), REFUSALS.notImage],
    ['a picture that cannot be shrunk', { shrink: async () => Promise.reject(new Error('x')) }, picture(IMAGE_SIZE_LIMIT + 1), TILE_MESSAGES.shrink],
    ['a "shrunk" picture still over the limit', { shrink: async () => picture(IMAGE_SIZE_LIMIT + 1) }, picture(IMAGE_SIZE_LIMIT + 1), TILE_MESSAGES.shrink],
  ])('%s is refused and nothing is sent', async (_, overrides, file, message) => {
    const { services, callbacks, tile } = fixture(overrides);
    const t = tile(file);
    await t.take();
    t.setPack(pack);
    expect([t.phase, t.message, t.retryable]).toEqual(['failed', message, false]);
    expect(callbacks.onrefused).toHaveBeenCalledWith(message);
    expect(services.postImage).not.toHaveBeenCalled();
    expect(services.awaitFile).not.toHaveBeenCalled();
  });

  it('sends the shrunk copy of a large picture and reports it as prepared', async () => {
    const { services, callbacks, tile } = fixture();
    const t = tile(picture(IMAGE_SIZE_LIMIT + 1));
    await t.take();
    t.setPack(pack);
    const sent = vi.mocked(services.postImage).mock.calls[0][1];
    expect(sent.size).toBe(5);
    expect(callbacks.onprepared).toHaveBeenCalledWith(sent);
  });

  it('a failed picture upload ends in a readable error; a retry opens a new stream and closes the old', async () => {
    const postImage = vi.fn().mockRejectedValueOnce(new Error('mediaUploadFailed')).mockResolvedValue(undefined);
    const { callbacks, streams, tile } = fixture({ postImage });
    const t = tile(picture());
    await t.take();
    t.setPack(pack);
    await vi.waitFor(() => expect(t.phase).toBe('failed'));
    expect([t.message, t.retryable]).toEqual(['mediaUploadFailed', true]);
    expect(callbacks.onfailed).toHaveBeenCalledWith('mediaUploadFailed');
    expect(streams.open.size).toBe(0);
    t.retry();
    expect(callbacks.onretry).toHaveBeenCalled();
    await vi.waitFor(() => expect(t.phase).toBe('uploaded'));
    expect(streams.all).toHaveLength(2);
    expect(streams.open.size).toBe(1);
    streams.last.report();
    expect(t.phase).toBe('succeeded');
  });

  it.each([
    ['the service ends the stream before a report', (s: FakeStream) => s.serviceCloses(1000), TILE_MESSAGES.processing],
    ['the service reports failed processing', (s: FakeStream) => s.report({ status: 409, error: 'The file is not a video' }), 'The file is not a video'],
    ['no report within the time limit', () => vi.advanceTimersByTime(READY_TIMEOUT_MS), TILE_MESSAGES.timeout],
  ])('%s fails the tile with a retry', async (_, happen, message) => {
    vi.useFakeTimers();
    const { streams, tile } = fixture();
    const t = tile(picture());
    await t.take();
    t.setPack(pack);
    await vi.waitFor(() => expect(t.phase).toBe('uploaded'));
    happen(streams.last);
    await vi.waitFor(() => expect([t.phase, t.message, t.retryable]).toEqual(['failed', message, true]));
    expect(streams.open.size).toBe(0);
  });

  it('a stream ended without its report asks for the file: a ready file succeeds all the same', async () => {
    const { callbacks, streams, tile } = fixture({ getFile: async (id) => ({ id, status: 'ready' }) as ServiceFile });
    const t = tile(picture());
    await t.take();
    t.setPack(pack);
    await vi.waitFor(() => expect(t.phase).toBe('uploaded'));
    streams.last.serviceCloses(1000);
    await vi.waitFor(() => expect(t.phase).toBe('succeeded'));
    expect(callbacks.onupload).toHaveBeenCalledTimes(1);
  });

  it('an abnormal close is left to the stream to reconnect', async () => {
    const { streams, tile } = fixture();
    const t = tile(picture());
    await t.take();
    t.setPack(pack);
    await vi.waitFor(() => expect(t.phase).toBe('uploaded'));
    streams.last.serviceCloses(1006);
    expect(t.phase).toBe('uploaded');
  });

  it('restarts a broken video upload after 2, 4 and 8 s with one stream at a time, then gives up', async () => {
    vi.useFakeTimers();
    const { services, callbacks, streams, videos, tile } = fixture();
    const t = tile(clip());
    await t.take();
    t.setPack(pack);
    videos[0].progress(40);
    expect(t.progress).toBe(40);
    for (const [restart, delay] of [2000, 4000, 8000].entries()) {
      videos[restart].error('network');
      expect(streams.open.size).toBe(0);
      vi.advanceTimersByTime(delay - 1);
      expect(services.startVideo).toHaveBeenCalledTimes(restart + 1);
      vi.advanceTimersByTime(1);
      expect(services.startVideo).toHaveBeenCalledTimes(restart + 2);
      expect(streams.open.size).toBe(1);
      expect(t.progress).toBe(0);
    }
    videos[VIDEO_RESTARTS].error('network');
    expect([t.phase, t.message]).toEqual(['failed', TILE_MESSAGES.video]);
    vi.advanceTimersByTime(60_000);
    expect(services.startVideo).toHaveBeenCalledTimes(VIDEO_RESTARTS + 1);
    expect(streams.open.size).toBe(0);
    expect(callbacks.onfailed).toHaveBeenCalledTimes(1);
  });

  it('a video is done when its upload succeeded and the service reports it', async () => {
    const { callbacks, streams, videos, tile } = fixture();
    const t = tile(clip());
    await t.take();
    t.setPack(pack);
    videos[0].success();
    expect(t.phase).toBe('uploaded');
    streams.last.report();
    expect(callbacks.onupload).toHaveBeenCalledTimes(1);
  });

  it('a removed tile stops its upload, its stream, its timers and releases its preview', async () => {
    vi.useFakeTimers();
    const abort = vi.fn();
    const { services, streams, tile } = fixture({ startVideo: () => ({ abort }) });
    const t = tile(clip());
    await t.take();
    t.setPack(pack);
    t.destroy();
    expect(abort).toHaveBeenCalled();
    expect(streams.open.size).toBe(0);
    expect(services.releasePreview).toHaveBeenCalledWith('blob:preview');
    expect(vi.getTimerCount()).toBe(0);
  });
});
