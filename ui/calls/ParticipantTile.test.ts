import { render, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ParticipantInfo } from './callTypes';
import { fakeMediaTrack } from './fakeCallMedia';
import ParticipantTile from './ParticipantTile.svelte';

const base: ParticipantInfo = { identity: 'u1', name: 'Night Owl', isMuted: false, isCameraOff: true, isSpeaking: false };

beforeEach(() => {
  vi.stubGlobal('MediaStream', class {});
});

describe('ParticipantTile', () => {
  it.each([
    ['initials while the camera is off', { ...base, videoTrack: fakeMediaTrack('video') }, false, 'NO'],
    ['initials without a video track', { ...base, isCameraOff: false }, false, 'NO'],
    ['the video when there is a track and the camera is on', { ...base, isCameraOff: false, videoTrack: fakeMediaTrack('video') }, true, null],
  ])('shows %s', (_, participant, hasVideo, text) => {
    const { container } = render(ParticipantTile, { participant });
    expect(container.querySelector('video') !== null).toBe(hasVideo);
    expect(container.querySelector('.initials')?.textContent ?? null).toBe(text);
  });

  it('marks the local tile: "(You)", mirrored silent video, no audio and no volume control', () => {
    const participant = { ...base, isCameraOff: false, videoTrack: fakeMediaTrack('video'), audioTrack: fakeMediaTrack('audio') };
    const { container } = render(ParticipantTile, { participant, isLocal: true });
    expect(screen.getByText('(You)')).toBeTruthy();
    const video = container.querySelector('video')!;
    expect(video.classList.contains('mirrored')).toBe(true);
    expect(video.muted).toBe(true);
    expect(container.querySelector('audio')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Volume' })).toBeNull();
  });

  it('plays a remote voice at its volume, shows "Muted" and the speaking ring', () => {
    const participant = { ...base, isMuted: true, isSpeaking: true, audioTrack: fakeMediaTrack('audio') };
    const { container } = render(ParticipantTile, { participant, volume: 0.3 });
    expect(container.querySelector('audio')?.volume).toBeCloseTo(0.3);
    expect(screen.getByTitle('Muted')).toBeTruthy();
    expect(container.querySelector('.tile')?.classList.contains('speaking')).toBe(true);
    expect(screen.getByRole('button', { name: 'Volume' })).toBeTruthy();
  });
});
