import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import type { File } from '../service/records';
import VideoPlayer from './VideoPlayer.svelte';
import { loadVideoPlayer, videoSource } from './videoPlayer';

vi.mock('@mux/mux-player', () => ({}));

const video = { id: 5n, hostId: 'abc123', host: 'local', supertype: 'video', title: 'Ice caves run' } as unknown as File;

describe('video player', () => {
  it('plays local videos from the HLS playlist and Mux videos by playback id', () => {
    expect(videoSource(video, 'https://127.0.0.1:9001')).toBe('https://127.0.0.1:9001/video/abc123.m3u8');
    expect(videoSource({ ...video, host: 'mux' }, 'https://127.0.0.1:9001')).toBeUndefined();
  });

  it('loads the player once and tries again after a failed load', async () => {
    const failing = vi.fn().mockRejectedValue(new Error('offline'));
    await expect(loadVideoPlayer(failing)).rejects.toThrow('offline');
    const working = vi.fn().mockResolvedValue({});
    await loadVideoPlayer(working);
    await loadVideoPlayer(working);
    expect(working).toHaveBeenCalledTimes(1);
  });

  it('holds a poster until played, then a player that starts at once', async () => {
    const { container } = render(VideoPlayer, { file: { ...video, thumbnail: 'https://media.test/abc123.jpg' }, viewerId: 42n });
    const poster = screen.getByRole('button', { name: 'Play video: Ice caves run' });
    expect(poster.querySelector('img')?.getAttribute('src')).toBe('https://media.test/abc123.jpg');
    expect(container.querySelector('mux-player')).toBeNull();
    await fireEvent.click(poster);
    await vi.waitFor(() => expect(container.querySelector('mux-player')).not.toBeNull());
    const player = container.querySelector('mux-player')!;
    expect(player.getAttribute('src')).toMatch(/\/video\/abc123\.m3u8$/);
    expect(player.getAttribute('autoplay')).toBe('any');
    expect(player.getAttribute('metadata-video-title')).toBe('Ice caves run');
    expect(player.getAttribute('metadata-viewer-user-id')).toBe('42');
    expect(player.hasAttribute('playback-id')).toBe(false);
  });
});
