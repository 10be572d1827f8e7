// For tests: a conferencing room and local devices in memory, driven by the test.
import { RoomEvent, Track } from 'livekit-client';
import type { AudioChain } from './audioChain';
import type {
  CallLocalParticipant,
  CallLocalTrack,
  CallMedia,
  CallMicrophoneTrack,
  CallPublication,
  CallRemoteParticipant,
  CallRoom,
} from './callService';

export function fakeMediaTrack(kind: 'audio' | 'video'): MediaStreamTrack {
  return { kind, id: `${kind}-${Math.random()}` } as MediaStreamTrack;
}

export class FakeTrack implements CallMicrophoneTrack {
  readonly mediaStreamTrack: MediaStreamTrack;
  stopped = false;
  processor?: AudioChain;
  audioContext?: AudioContext;
  constructor(kind: 'audio' | 'video') {
    this.mediaStreamTrack = fakeMediaTrack(kind);
  }
  stop(): void {
    this.stopped = true;
  }
  setAudioContext(context: AudioContext | undefined): void {
    this.audioContext = context;
  }
  async setProcessor(processor: AudioChain): Promise<void> {
    this.processor = processor;
  }
  async stopProcessor(): Promise<void> {
    this.processor = undefined;
  }
}

class FakeParticipant {
  isSpeaking = false;
  volume = 1;
  readonly publications = new Map<Track.Source, CallPublication>();
  constructor(
    readonly identity: string,
    readonly name?: string,
  ) {}
  getTrackPublication(source: Track.Source): CallPublication | undefined {
    return this.publications.get(source);
  }
  setVolume(volume: number): void {
    this.volume = volume;
  }
  publish(source: Track.Source, isMuted = false): void {
    const kind = source === Track.Source.Microphone ? 'audio' : 'video';
    this.publications.set(source, { isMuted, track: { mediaStreamTrack: fakeMediaTrack(kind) } });
  }
}

export class FakeLocalParticipant extends FakeParticipant implements CallLocalParticipant {
  published: CallLocalTrack[] = [];
  constructor(private readonly room: FakeRoom) {
    super('me', 'Me Myself');
  }
  async publishTrack(track: CallLocalTrack): Promise<void> {
    this.published.push(track);
    const source = track.mediaStreamTrack.kind === 'audio' ? Track.Source.Microphone : Track.Source.Camera;
    this.publications.set(source, { isMuted: false, track });
    this.room.emit(RoomEvent.LocalTrackPublished);
  }
  private async toggle(source: Track.Source, enabled: boolean): Promise<void> {
    const refusal = this.room.refuse.get(source);
    if (enabled && refusal) throw refusal;
    const publication = this.publications.get(source);
    if (publication) publication.isMuted = !enabled;
    else if (enabled) this.publish(source);
  }
  setMicrophoneEnabled = (on: boolean) => this.toggle(Track.Source.Microphone, on);
  setCameraEnabled = (on: boolean) => this.toggle(Track.Source.Camera, on);
  setScreenShareEnabled = (on: boolean) => this.toggle(Track.Source.ScreenShare, on);
}

export class FakeRoom implements CallRoom {
  readonly localParticipant = new FakeLocalParticipant(this);
  readonly remoteParticipants = new Map<string, FakeParticipant & CallRemoteParticipant>();
  readonly refuse = new Map<Track.Source, Error>();
  private readonly listeners = new Map<RoomEvent, ((...args: any[]) => void)[]>();
  connectedTo?: { url: string; token: string };
  disconnected = false;
  failConnect?: Error;

  constructor(readonly options: unknown) {}

  on(event: RoomEvent, listener: (...args: any[]) => void): this {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener]);
    return this;
  }
  emit(event: RoomEvent, ...args: unknown[]): void {
    for (const listener of this.listeners.get(event) ?? []) listener(...args);
  }
  async connect(url: string, token: string): Promise<void> {
    if (this.failConnect) throw this.failConnect;
    this.connectedTo = { url, token };
  }
  async disconnect(): Promise<void> {
    this.disconnected = true;
  }
  switched: [MediaDeviceKind, string][] = [];
  async switchActiveDevice(kind: MediaDeviceKind, deviceId: string): Promise<boolean> {
    this.switched.push([kind, deviceId]);
    return true;
  }

  /** A remote participant arrives, with a microphone and camera published unless told otherwise. */
  join(identity: string, name?: string, sources = [Track.Source.Microphone, Track.Source.Camera]): FakeParticipant {
    const participant = new FakeParticipant(identity, name);
    for (const source of sources) participant.publish(source);
    this.remoteParticipants.set(identity, participant);
    this.emit(RoomEvent.ParticipantConnected, participant);
    return participant;
  }
  leave(identity: string): void {
    const participant = this.remoteParticipants.get(identity);
    this.remoteParticipants.delete(identity);
    this.emit(RoomEvent.ParticipantDisconnected, participant);
  }
}

/** Rooms and devices the test can reach: `rooms` in creation order, `refuse` makes a device fail. */
export class FakeCallMedia implements CallMedia {
  rooms: FakeRoom[] = [];
  tracks: FakeTrack[] = [];
  refuse: { camera?: Error; microphone?: Error } = {};
  failNextConnect?: Error;
  contexts: { closed: boolean }[] = [];
  devices: MediaDeviceInfo[] = [];

  get room(): FakeRoom {
    return this.rooms[this.rooms.length - 1];
  }
  createRoom(options: unknown): CallRoom {
    const room = new FakeRoom(options);
    room.failConnect = this.failNextConnect;
    this.failNextConnect = undefined;
    this.rooms.push(room);
    return room;
  }
  async createCamera(): Promise<CallLocalTrack> {
    return this.device('video', this.refuse.camera);
  }
  async createMicrophone(): Promise<CallMicrophoneTrack> {
    return this.device('audio', this.refuse.microphone);
  }
  createAudioContext(): AudioContext {
    const context = { closed: false, close: async () => void (context.closed = true) };
    this.contexts.push(context);
    return context as unknown as AudioContext;
  }
  async listDevices(): Promise<MediaDeviceInfo[]> {
    return this.devices;
  }
  private device(kind: 'audio' | 'video', refusal: Error | undefined): FakeTrack {
    if (refusal) throw refusal;
    const track = new FakeTrack(kind);
    this.tracks.push(track);
    return track;
  }
}
