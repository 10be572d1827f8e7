import { RoomEvent, Track } from 'livekit-client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CallService } from './callService';
import { CallSession, REFRESH_MS } from './callSession.svelte';
import { FakeCallMedia } from './fakeCallMedia';

let media: FakeCallMedia;
let session: CallSession;
let ended: number;

beforeEach(() => {
  vi.useFakeTimers();
  media = new FakeCallMedia();
  ended = 0;
  session = new CallSession(new CallService(media), () => ended++);
});

afterEach(() => {
  session.destroy();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('CallSession', () => {
  it('joins: connected with the local user published and the count at 1', async () => {
    await session.join('wss://calls.test', 'token');
    expect(session.state).toBe('connected');
    expect(session.joined).toBe(true);
    expect(session.local).toMatchObject({ identity: 'me', name: 'Me Myself', isMuted: false, isCameraOff: false });
    expect(session.isMuted).toBe(false);
    expect(session.isCameraOff).toBe(false);
    expect(session.count).toBe(1);
    expect(session.preview.camera?.kind).toBe('video');
  });

  it('follows participants joining, leaving and being updated, in join order with their volumes', async () => {
    await session.join('wss://calls.test', 'token');
    media.room.join('u1', 'Nova');
    const pixel = media.room.join('u2', 'Pixel');
    media.room.join('u3', 'Rune');
    expect(session.remotes.map((p) => p.identity)).toEqual(['u1', 'u2', 'u3']);
    expect(session.volumes).toEqual({ u1: 1, u2: 1, u3: 1 });
    expect(session.count).toBe(4);
    pixel.isSpeaking = true;
    media.room.emit(RoomEvent.ActiveSpeakersChanged);
    expect(session.remotes[1].isSpeaking).toBe(true);
    media.room.leave('u2');
    expect(session.remotes.map((p) => p.identity)).toEqual(['u1', 'u3']);
    expect(session.volumes).toEqual({ u1: 1, u3: 1 });
    expect(session.count).toBe(3);
  });

  it('refreshes the remote list every 2 s while connected only', async () => {
    await session.join('wss://calls.test', 'token');
    // a participant the events missed
    media.room.remoteParticipants.set('late', Object.assign(Object.create(null), {
      identity: 'late', name: 'Late', isSpeaking: false, getTrackPublication: () => undefined, setVolume() {},
    }));
    media.room.emit(RoomEvent.Reconnecting);
    vi.advanceTimersByTime(REFRESH_MS);
    expect(session.remotes).toEqual([]);
    media.room.emit(RoomEvent.Reconnected);
    vi.advanceTimersByTime(REFRESH_MS);
    expect(session.remotes.map((p) => p.identity)).toEqual(['late']);
  });

  it('counts the duration from the first connection, not restarted by reconnecting', async () => {
    await session.join('wss://calls.test', 'token');
    vi.advanceTimersByTime(65_000);
    expect(session.elapsed).toBe(65);
    media.room.emit(RoomEvent.Reconnecting);
    media.room.emit(RoomEvent.Reconnected);
    vi.advanceTimersByTime(5_000);
    expect(session.elapsed).toBe(70);
  });

  it('a failed join logs, releases the preview devices and ends the view once', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    media.failNextConnect = new Error('could not establish signal connection');
    await session.join('wss://nowhere.test', 'token');
    expect(error).toHaveBeenCalledWith('Failed to join call:', media.failNextConnect ?? expect.any(Error));
    expect(ended).toBe(1);
    expect(media.tracks.length).toBe(2);
    expect(media.tracks.every((track) => track.stopped)).toBe(true);
    session.destroy();
    expect(ended).toBe(1);
  });

  it('a refused camera leaves the call running with the camera off and says why', async () => {
    media.refuse.camera = Object.assign(new Error('Permission denied'), { name: 'NotAllowedError' });
    await session.join('wss://calls.test', 'token');
    expect(ended).toBe(0);
    expect(session.state).toBe('connected');
    expect(session.isCameraOff).toBe(true);
    expect(session.isMuted).toBe(false);
    expect(session.refused).toEqual({ camera: { reason: 'denied' } });
  });

  it('switches the microphone, camera and screen share and shows a control that failed', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await session.join('wss://calls.test', 'token');
    await session.toggleMicrophone();
    expect(session.isMuted).toBe(true);
    expect(session.local?.isMuted).toBe(true);
    await session.toggleCamera();
    expect(session.isCameraOff).toBe(true);
    await session.toggleScreenShare();
    expect(session.isScreenSharing).toBe(true);
    media.room.refuse.set(Track.Source.Camera, new Error('Could not start video source'));
    await session.toggleCamera();
    expect(session.isCameraOff).toBe(true);
    expect(session.problem).toEqual({ source: 'camera', cause: { reason: 'other', message: 'Could not start video source' } });
    await session.toggleMicrophone();
    expect(session.problem).toBeUndefined();
  });

  it('leaving disconnects, releases the devices, then tells the owner', async () => {
    await session.join('wss://calls.test', 'token');
    const room = media.room;
    await session.leave();
    expect(room.disconnected).toBe(true);
    expect(media.tracks.every((track) => track.stopped)).toBe(true);
    expect(ended).toBe(1);
    vi.advanceTimersByTime(10_000);
    expect(session.elapsed).toBe(0);
  });

  it('a dropped call offers a rejoin that joins a fresh room with fresh devices', async () => {
    await session.join('wss://calls.test', 'token');
    media.room.emit(RoomEvent.Disconnected);
    expect(session.state).toBe('disconnected');
    expect(session.joined).toBe(true);
    await session.rejoin('wss://calls.test', 'token');
    expect(media.rooms.length).toBe(2);
    expect(session.state).toBe('connected');
    expect(media.tracks.slice(0, 2).every((track) => track.stopped)).toBe(true);
    expect(media.tracks.slice(2).some((track) => track.stopped)).toBe(false);
    expect(ended).toBe(0);
  });

  it('volume changes reach the participant', async () => {
    await session.join('wss://calls.test', 'token');
    const nova = media.room.join('u1', 'Nova');
    session.setVolume('u1', 0.3);
    expect(session.volumes.u1).toBe(0.3);
    expect(nova.volume).toBe(0.3);
  });
});

describe('CallSession devices', () => {
  it('offers only cameras and microphones and switches the room to the chosen one', async () => {
    media.devices = [
      { kind: 'audioinput', deviceId: 'mic-2', label: 'Headset' },
      { kind: 'audiooutput', deviceId: 'out-1', label: 'Speakers' },
      { kind: 'videoinput', deviceId: 'cam-1', label: '' },
    ] as MediaDeviceInfo[];
    await session.join('wss://calls.test', 'token');
    await session.loadDevices();
    expect(session.devices.map((device) => device.deviceId)).toEqual(['mic-2', 'cam-1']);
    await session.chooseDevice('audioinput', 'mic-2');
    expect(media.room.switched).toEqual([['audioinput', 'mic-2']]);
    expect(session.chosenDevices).toEqual({ audioinput: 'mic-2' });
  });
});
