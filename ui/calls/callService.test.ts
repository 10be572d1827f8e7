import { RoomEvent, Track } from 'livekit-client';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CallService, ROOM_OPTIONS } from './callService';
import type { ConnectionState, ParticipantInfo } from './callTypes';
import { FakeCallMedia } from './fakeCallMedia';

let media: FakeCallMedia;
let service: CallService;
let states: ConnectionState[];
let updates: ParticipantInfo[];

beforeEach(() => {
  media = new FakeCallMedia();
  service = new CallService(media);
  states = [];
  updates = [];
  service.setEventHandlers({
    onStateChange: (state) => states.push(state),
    onParticipantUpdated: (participant) => updates.push(participant),
  });
});

describe('CallService', () => {
  it('joins with the room options and maps the room events to states', async () => {
    await service.connect('wss://calls.test', 'token-1');
    expect(media.room.options).toEqual(ROOM_OPTIONS);
    expect(ROOM_OPTIONS).toMatchObject({
      adaptiveStream: true,
      dynacast: true,
      videoCaptureDefaults: { resolution: { width: 1280, height: 720, frameRate: 30 } },
      audioCaptureDefaults: { echoCancellation: true, noiseSuppression: true, autoGainControl: true },
    });
    expect(media.room.connectedTo).toEqual({ url: 'wss://calls.test', token: 'token-1' });
    media.room.emit(RoomEvent.Reconnecting);
    media.room.emit(RoomEvent.Reconnected);
    media.room.emit(RoomEvent.Disconnected);
    expect(states).toEqual(['connecting', 'connected', 'reconnecting', 'connected', 'disconnected']);
  });

  it('reports a failed join as an error, leaves no room behind and fails with it', async () => {
    const onError = vi.fn();
    service.setEventHandlers({ onStateChange: (state) => states.push(state), onError });
    media.failNextConnect = new Error('could not establish signal connection');
    await expect(service.connect('wss://nowhere.test', 'token-1')).rejects.toThrow('could not establish signal connection');
    expect(states).toEqual(['connecting', 'disconnected']);
    expect(onError).toHaveBeenCalledWith(media.failNextConnect ?? expect.any(Error));
    expect(service.getParticipantCount()).toBe(0);
    await expect(service.enableCameraAndMicrophone()).rejects.toThrow('Not connected');
  });

  it('leaves the current room before joining another and ignores the old room afterwards', async () => {
    await service.connect('wss://calls.test', 'a');
    const first = media.room;
    await service.connect('wss://calls.test', 'b');
    expect(first.disconnected).toBe(true);
    first.emit(RoomEvent.Disconnected);
    expect(service.getState()).toBe('connected');
  });

  it('refuses room operations without a room', async () => {
    for (const operation of [
      () => service.enableCameraAndMicrophone(),
      () => service.setMicrophoneEnabled(true),
      () => service.setCameraEnabled(true),
      () => service.setScreenShareEnabled(true),
    ]) {
      await expect(operation()).rejects.toThrow('Not connected');
    }
    expect(service.isMicrophoneEnabled()).toBe(false);
    expect(service.getLocalParticipant()).toBeUndefined();
    expect(service.getRemoteParticipants()).toEqual([]);
  });

  it('describes participants: name falls back to identity, missing tracks count as muted and off', async () => {
    await service.connect('wss://calls.test', 't');
    media.room.join('u1', 'Nova Star');
    media.room.join('u2', undefined, [Track.Source.Camera]);
    const [nova, silent] = service.getRemoteParticipants();
    expect(nova).toMatchObject({ identity: 'u1', name: 'Nova Star', isMuted: false, isCameraOff: false });
    expect(nova.audioTrack?.kind).toBe('audio');
    expect(silent).toMatchObject({ identity: 'u2', name: 'u2', isMuted: true, isCameraOff: false, audioTrack: undefined });
    expect(service.getParticipantCount()).toBe(3);
  });

  it('announces every remote participant on track and speaker changes', async () => {
    await service.connect('wss://calls.test', 't');
    const nova = media.room.join('u1', 'Nova');
    media.room.join('u2', 'Pixel');
    nova.isSpeaking = true;
    nova.publications.get(Track.Source.Microphone)!.isMuted = true;
    for (const event of [RoomEvent.ActiveSpeakersChanged, RoomEvent.TrackMuted]) media.room.emit(event);
    expect(updates.map((update) => update.identity)).toEqual(['u1', 'u2', 'u1', 'u2']);
    expect(updates[0]).toMatchObject({ isSpeaking: true, isMuted: true });
  });

  it('publishes the previewed camera and microphone, and a refused one stays off with its reason', async () => {
    media.refuse.camera = Object.assign(new Error('denied'), { name: 'NotAllowedError' });
    const preview = await service.preparePreview();
    expect(preview.camera).toBeUndefined();
    expect(preview.microphone?.kind).toBe('audio');
    expect(preview.refused).toEqual({ camera: { reason: 'denied' } });
    await service.connect('wss://calls.test', 't');
    const refused = await service.enableCameraAndMicrophone();
    expect(refused).toEqual({ camera: { reason: 'denied' } });
    expect(media.room.localParticipant.published.map((track) => track.mediaStreamTrack)).toEqual([preview.microphone]);
    expect(service.isMicrophoneEnabled()).toBe(true);
    expect(service.isCameraEnabled()).toBe(false);
  });

  it('clamps participant volumes to 0..1', async () => {
    await service.connect('wss://calls.test', 't');
    const nova = media.room.join('u1', 'Nova');
    for (const [asked, set] of [
      [0.4, 0.4],
      [3, 1],
      [-1, 0],
    ]) {
      service.setParticipantVolume('u1', asked);
      expect(nova.volume).toBe(set);
    }
  });

  it('puts the audio chain on the published microphone while a setting asks for it', async () => {
    await service.connect('wss://calls.test', 't');
    await service.enableCameraAndMicrophone();
    const microphone = media.tracks.find((track) => track.mediaStreamTrack.kind === 'audio')!;
    expect(microphone.processor).toBeUndefined();
    await service.setVoiceEffect('robot');
    expect(microphone.processor).toBeDefined();
    expect(microphone.audioContext).toBe(media.contexts[0]);
    await service.setNoiseSuppression(true);
    expect(service.getFilterSettings()).toEqual({ noiseSuppression: true, voiceEffect: 'robot' });
    await service.setVoiceEffect('none');
    await service.setNoiseSuppression(false);
    expect(microphone.processor).toBeUndefined();
  });

  it('applies settings chosen before joining to the microphone it publishes', async () => {
    await service.setVoiceEffect('echo');
    await service.connect('wss://calls.test', 't');
    await service.enableCameraAndMicrophone();
    const microphone = media.tracks.find((track) => track.mediaStreamTrack.kind === 'audio')!;
    expect(microphone.processor).toBeDefined();
    expect(media.room.localParticipant.published).toContain(microphone);
  });

  it('releases every device and the audio context when leaving, even after a failed join', async () => {
    await service.setVoiceEffect('deep');
    await service.preparePreview();
    media.failNextConnect = new Error('no server');
    await expect(service.connect('wss://nowhere.test', 't')).rejects.toThrow();
    await service.disconnect();
    expect(media.tracks.map((track) => track.stopped)).toEqual([true, true]);
    await service.connect('wss://calls.test', 't');
    await service.enableCameraAndMicrophone();
    const room = media.room;
    await service.disconnect();
    expect(room.disconnected).toBe(true);
    expect(media.tracks.every((track) => track.stopped)).toBe(true);
    expect(media.contexts.every((context) => context.closed)).toBe(true);
    expect(service.getState()).toBe('disconnected');
  });
});
