// The application's one connection to the conferencing service: the room, the local camera and
// microphone (prepared for a preview before joining, then published), the call events and the
// audio settings, whose chain processes the published microphone track.
import {
  createLocalAudioTrack,
  createLocalVideoTrack,
  Room,
  RoomEvent,
  Track,
  type AudioCaptureOptions,
  type LocalAudioTrack,
  type LocalVideoTrack,
  type RoomOptions,
} from 'livekit-client';
import { AudioChain, CHAIN_SAMPLE_RATE, isPlainAudio } from './audioChain';
import { deviceProblemOf } from './callText';
import type {
  AudioSettings,
  CallEventHandlers,
  ConnectionState,
  DeviceRefusals,
  ParticipantInfo,
  VoiceEffect,
} from './callTypes';

/** A track publication as the service reads it. */
export interface CallPublication {
  isMuted: boolean;
  track?: { mediaStreamTrack: MediaStreamTrack };
}

export interface CallParticipant {
  identity: string;
  name?: string;
  isSpeaking: boolean;
  getTrackPublication(source: Track.Source): CallPublication | undefined;
}

export interface CallRemoteParticipant extends CallParticipant {
  setVolume(volume: number): void;
}

/** The camera or microphone captured before joining, published once the room is joined. */
export interface CallLocalTrack {
  readonly mediaStreamTrack: MediaStreamTrack;
  stop(): void;
}

export interface CallMicrophoneTrack extends CallLocalTrack {
  setAudioContext(context: AudioContext | undefined): Promise<void> | void;
  setProcessor(processor: AudioChain): Promise<void>;
  stopProcessor(): Promise<void>;
}

export interface CallLocalParticipant extends CallParticipant {
  publishTrack(track: CallLocalTrack): Promise<unknown>;
  setMicrophoneEnabled(enabled: boolean): Promise<unknown>;
  setCameraEnabled(enabled: boolean): Promise<unknown>;
  setScreenShareEnabled(enabled: boolean): Promise<unknown>;
}

/** The part of the conferencing client's room this service relies on. */
export interface CallRoom {
  readonly localParticipant: CallLocalParticipant;
  readonly remoteParticipants: ReadonlyMap<string, CallRemoteParticipant>;
  on(event: RoomEvent, listener: (...args: any[]) => void): unknown;
  connect(url: string, token: string): Promise<void>;
  disconnect(): Promise<void>;
  switchActiveDevice(kind: MediaDeviceKind, deviceId: string): Promise<unknown>;
}

/** Where rooms, local tracks and audio contexts come from (the conferencing client, or a test's fakes). */
export interface CallMedia {
  createRoom(options: RoomOptions): CallRoom;
  createCamera(): Promise<CallLocalTrack>;
  createMicrophone(): Promise<CallMicrophoneTrack>;
  createAudioContext(): AudioContext;
  listDevices(): Promise<MediaDeviceInfo[]>;
}

const CAMERA_CAPTURE = { resolution: { width: 1280, height: 720, frameRate: 30 } };
const MICROPHONE_CAPTURE: AudioCaptureOptions = { echoCancellation: true, noiseSuppression: true, autoGainControl: true };

export const ROOM_OPTIONS: RoomOptions = {
  adaptiveStream: true,
  dynacast: true,
  videoCaptureDefaults: CAMERA_CAPTURE,
  audioCaptureDefaults: MICROPHONE_CAPTURE,
};

const conferencingClient: CallMedia = {
  createRoom: (options) => new Room(options) as unknown as CallRoom,
  createCamera: () => createLocalVideoTrack(CAMERA_CAPTURE) as Promise<LocalVideoTrack>,
  createMicrophone: () => createLocalAudioTrack(MICROPHONE_CAPTURE) as Promise<LocalAudioTrack> as Promise<CallMicrophoneTrack>,
  createAudioContext: () => new AudioContext({ sampleRate: CHAIN_SAMPLE_RATE }),
  listDevices: () => navigator.mediaDevices.enumerateDevices(),
};

export interface LocalPreview {
  camera?: MediaStreamTrack;
  microphone?: MediaStreamTrack;
  refused: DeviceRefusals;
}

const REMOTE_UPDATES = [
  RoomEvent.TrackSubscribed,
  RoomEvent.TrackUnsubscribed,
  RoomEvent.TrackMuted,
  RoomEvent.TrackUnmuted,
  RoomEvent.ActiveSpeakersChanged,
];

function describe(participant: CallParticipant): ParticipantInfo {
  const microphone = participant.getTrackPublication(Track.Source.Microphone);
  const camera = participant.getTrackPublication(Track.Source.Camera);
  return {
    identity: participant.identity,
    name: participant.name || participant.identity,
    isMuted: !microphone || microphone.isMuted,
    isCameraOff: !camera || camera.isMuted,
    isSpeaking: participant.isSpeaking,
    audioTrack: microphone?.track?.mediaStreamTrack,
    videoTrack: camera?.track?.mediaStreamTrack,
  };
}

export class CallService {
  private room?: CallRoom;
  private state: ConnectionState = 'disconnected';
  private handlers: CallEventHandlers = {};
  private settings: AudioSettings = { noiseSuppression: false, voiceEffect: 'none' };
  private camera?: CallLocalTrack;
  private microphone?: CallMicrophoneTrack;
  private chain?: AudioChain;
  private audioContext?: AudioContext;

  constructor(private readonly media: CallMedia = conferencingClient) {}

  setEventHandlers(handlers: CallEventHandlers): void {
    this.handlers = handlers;
  }

  getState(): ConnectionState {
    return this.state;
  }

  /** Captures the camera and the microphone, each on its own, so a refused one leaves the other. */
  async preparePreview(): Promise<LocalPreview> {
    const refused: DeviceRefusals = {};
    if (!this.camera) {
      this.camera = await this.media.createCamera().catch((error) => void (refused.camera = deviceProblemOf(error)));
    }
    if (!this.microphone) {
      this.microphone = await this.media.createMicrophone().catch((error) => void (refused.microphone = deviceProblemOf(error)));
    }
    return { camera: this.camera?.mediaStreamTrack, microphone: this.microphone?.mediaStreamTrack, refused };
  }

  async connect(url: string, token: string): Promise<void> {
    await this.leaveRoom();
    this.setState('connecting');
    const room = this.media.createRoom(ROOM_OPTIONS);
    this.room = room;
    this.listen(room);
    try {
      await room.connect(url, token);
    } catch (error) {
      if (this.room === room) this.room = undefined;
      this.setState('disconnected');
      this.handlers.onError?.(error);
      throw error;
    }
    this.setState('connected');
  }

  async disconnect(): Promise<void> {
    await this.leaveRoom();
    this.releaseDevices();
    this.setState('disconnected');
  }

  /** Publishes the camera and the microphone; a refused device stays off and is named in the answer. */
  async enableCameraAndMicrophone(): Promise<DeviceRefusals> {
    const room = this.requireRoom();
    const { refused } = await this.preparePreview();
    if (this.camera) await room.localParticipant.publishTrack(this.camera);
    if (this.microphone) {
      await this.applyAudioChain();
      await room.localParticipant.publishTrack(this.microphone);
    }
    return refused;
  }

  async setMicrophoneEnabled(enabled: boolean): Promise<void> {
    await this.requireRoom().localParticipant.setMicrophoneEnabled(enabled);
  }

  async setCameraEnabled(enabled: boolean): Promise<void> {
    await this.requireRoom().localParticipant.setCameraEnabled(enabled);
  }

  async setScreenShareEnabled(enabled: boolean): Promise<void> {
    await this.requireRoom().localParticipant.setScreenShareEnabled(enabled);
  }

  isMicrophoneEnabled(): boolean {
    return this.isSourceOn(Track.Source.Microphone);
  }

  isCameraEnabled(): boolean {
    return this.isSourceOn(Track.Source.Camera);
  }

  isScreenShareEnabled(): boolean {
    return this.isSourceOn(Track.Source.ScreenShare);
  }

  getLocalParticipant(): ParticipantInfo | undefined {
    return this.room ? describe(this.room.localParticipant) : undefined;
  }

  getRemoteParticipants(): ParticipantInfo[] {
    return this.room ? [...this.room.remoteParticipants.values()].map(describe) : [];
  }

  getParticipantCount(): number {
    return this.room ? this.room.remoteParticipants.size + 1 : 0;
  }

  setParticipantVolume(identity: string, volume: number): void {
    this.room?.remoteParticipants.get(identity)?.setVolume(Math.min(1, Math.max(0, volume)));
  }

  /** The cameras and microphones the user can choose from. */
  async listDevices(): Promise<MediaDeviceInfo[]> {
    const devices = await this.media.listDevices();
    return devices.filter((device) => device.kind === 'audioinput' || device.kind === 'videoinput');
  }

  async switchDevice(kind: 'audioinput' | 'videoinput', deviceId: string): Promise<void> {
    await this.requireRoom().switchActiveDevice(kind, deviceId);
  }

  getFilterSettings(): AudioSettings {
    return { ...this.settings };
  }

  async setNoiseSuppression(on: boolean): Promise<void> {
    this.settings = { ...this.settings, noiseSuppression: on };
    await this.applyAudioChain();
  }

  async setVoiceEffect(effect: VoiceEffect): Promise<void> {
    this.settings = { ...this.settings, voiceEffect: effect };
    await this.applyAudioChain();
  }

  private setState(state: ConnectionState): void {
    this.state = state;
    this.handlers.onStateChange?.(state);
  }

  private requireRoom(): CallRoom {
    if (!this.room) throw new Error('Not connected');
    return this.room;
  }

  private isSourceOn(source: Track.Source): boolean {
    const publication = this.room?.localParticipant.getTrackPublication(source);
    return publication !== undefined && !publication.isMuted;
  }

  /** Events of a room that is no longer this service's are ignored. */
  private listen(room: CallRoom): void {
    const current = (handler: (...args: any[]) => void) => (...args: any[]) => {
      if (this.room === room) handler(...args);
    };
    room.on(RoomEvent.Disconnected, current(() => this.setState('disconnected')));
    room.on(RoomEvent.Reconnecting, current(() => this.setState('reconnecting')));
    room.on(RoomEvent.Reconnected, current(() => this.setState('connected')));
    room.on(
      RoomEvent.ParticipantConnected,
      current((participant: CallParticipant) => this.handlers.onParticipantJoined?.(describe(participant))),
    );
    room.on(
      RoomEvent.ParticipantDisconnected,
      current((participant: CallParticipant) => this.handlers.onParticipantLeft?.(participant.identity)),
    );
    for (const event of REMOTE_UPDATES) room.on(event, current(() => this.announceRemoteUpdates(room)));
    room.on(RoomEvent.LocalTrackPublished, current(() => this.handlers.onLocalTrackPublished?.()));
  }

  private announceRemoteUpdates(room: CallRoom): void {
    for (const participant of room.remoteParticipants.values()) this.handlers.onParticipantUpdated?.(describe(participant));
  }

  private async leaveRoom(): Promise<void> {
    const room = this.room;
    this.room = undefined;
    await room?.disconnect();
  }

  /** The microphone carries the chain while any setting asks for processing, and is plain otherwise. */
  private async applyAudioChain(): Promise<void> {
    const microphone = this.microphone;
    if (!microphone) return;
    if (isPlainAudio(this.settings)) {
      if (this.chain) await microphone.stopProcessor();
      this.chain = undefined;
      return;
    }
    if (this.chain) return this.chain.update(this.settings);
    this.audioContext ??= this.media.createAudioContext();
    await microphone.setAudioContext(this.audioContext);
    this.chain = new AudioChain(this.settings);
    await microphone.setProcessor(this.chain);
  }

  /** Leaving lets go of the camera and the microphone (no camera light left on) and the audio context. */
  private releaseDevices(): void {
    this.camera?.stop();
    this.microphone?.stop();
    this.camera = undefined;
    this.microphone = undefined;
    this.chain = undefined;
    void this.audioContext?.close().catch(() => {});
    this.audioContext = undefined;
  }
}

let instance: CallService | undefined;

/** The application's one call service. */
export function getCallService(): CallService {
  instance ??= new CallService();
  return instance;
}
