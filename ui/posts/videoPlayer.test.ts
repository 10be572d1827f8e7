import { render, screen } from '@testing-library/svelte';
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

  it('shows a stand-in, then the player with the source and the viewer', async () => {
    const { container } = render(VideoPlayer, { file: video, viewerId: 42n });
    expect(screen.getByText('Video')).toBeTruthy();
    await vi.waitFor(() => expect(container.querySelector('mux-player')).not.toBeNull());
    const player = container.querySelector('mux-player')!;
    expect(player.getAttribute('src')).toMatch(/\/video\/abc123\.m3u8$/);
    expect(player.getAttribute('metadata-video-title')).toBe('Ice caves run');
    expect(player.getAttribute('metadata-viewer-user-id')).toBe('42');
    expect(player.hasAttribute('playback-id')).toBe(false);
  });
});
