// One call view's state: joining, the participants, the duration, the local controls and the
// audio settings, kept current from the call service's events and a 2 s refresh.
import type { CallService } from './callService';
import { deviceProblemOf } from './callText';
import type { AudioSettings, ConnectionState, ControlProblem, DeviceRefusals, ParticipantInfo, VoiceEffect } from './callTypes';

export const REFRESH_MS = 2_000;
const TICK_MS = 1_000;

export class CallSession {
  state = $state<ConnectionState>('disconnected');
  local = $state<ParticipantInfo>();
  remotes = $state<ParticipantInfo[]>([]);
  volumes = $state<Record<string, number>>({});
  count = $state(0);
  elapsed = $state(0);
  isMuted = $state(true);
  isCameraOff = $state(true);
  isScreenSharing = $state(false);
  settings = $state<AudioSettings>({ noiseSuppression: false, voiceEffect: 'none' });
  /** the camera and microphone captured before joining, shown while connecting */
  preview = $state<{ camera?: MediaStreamTrack; microphone?: MediaStreamTrack }>({});
  refused = $state<DeviceRefusals>({});
  /** why the last control failed, shown until the next one succeeds */
  problem = $state<ControlProblem>();
  /** the cameras and microphones to choose from, and the chosen ones by kind */
  devices = $state<MediaDeviceInfo[]>([]);
  chosenDevices = $state<Partial<Record<'audioinput' | 'videoinput', string>>>({});
  /** the room was joined (a later "disconnected" means the call dropped) */
  joined = $state(false);

  private startedAt?: number;
  private durationTimer?: ReturnType<typeof setInterval>;
  private refreshTimer?: ReturnType<typeof setInterval>;
  private ended = false;

  constructor(
    private readonly service: CallService,
    private readonly onEnd: () => void,
  ) {
    this.settings = service.getFilterSettings();
  }

  /** Shows the local preview, joins, publishes the camera and microphone; a failure ends the view. */
  async join(url: string, token: string): Promise<void> {
    this.installHandlers();
    this.refreshTimer = setInterval(() => this.refreshRemotes(), REFRESH_MS);
    try {
      const preview = await this.service.preparePreview();
      // the view went while the devices were being opened: let go of them again
      if (this.ended) return void (await this.service.disconnect());
      this.preview = { camera: preview.camera, microphone: preview.microphone };
      this.refused = preview.refused;
      await this.service.connect(url, token);
      this.refused = await this.service.enableCameraAndMicrophone();
      this.refreshLocal();
      this.remotes = this.service.getRemoteParticipants();
      this.volumes = Object.fromEntries(this.remotes.map((participant) => [participant.identity, 1]));
      this.updateCount();
      this.joined = true;
    } catch (error) {
      if (this.ended) return;
      console.error('Failed to join call:', error);
      await this.finish(true);
    }
  }

  /** Leaves the room, releasing every device, then tells the owner. */
  async leave(): Promise<void> {
    await this.finish(true);
  }

  /** After the connection dropped: leaves what is left of the room and joins again with the same grant. */
  async rejoin(url: string, token: string): Promise<void> {
    this.stopTimers();
    this.joined = false;
    await this.service.disconnect().catch((error) => console.error('Failed to leave call:', error));
    this.startedAt = undefined;
    this.elapsed = 0;
    await this.join(url, token);
  }

  /** The view is going: timers stop and the room is left. */
  destroy(): void {
    void this.finish(false);
  }

  async toggleMicrophone(): Promise<void> {
    await this.control(() => this.service.setMicrophoneEnabled(this.isMuted), 'microphone');
  }

  async toggleCamera(): Promise<void> {
    await this.control(() => this.service.setCameraEnabled(this.isCameraOff), 'camera');
  }

  async toggleScreenShare(): Promise<void> {
    await this.control(() => this.service.setScreenShareEnabled(!this.isScreenSharing), 'screen');
  }

  setVolume(identity: string, volume: number): void {
    this.volumes[identity] = volume;
    this.service.setParticipantVolume(identity, volume);
  }

  async loadDevices(): Promise<void> {
    try {
      this.devices = await this.service.listDevices();
    } catch (error) {
      console.error('Failed to list devices:', error);
    }
  }

  async chooseDevice(kind: 'audioinput' | 'videoinput', deviceId: string): Promise<void> {
    await this.control(
      async () => {
        await this.service.switchDevice(kind, deviceId);
        this.chosenDevices[kind] = deviceId;
      },
      kind === 'audioinput' ? 'microphone' : 'camera',
    );
  }

  async setNoiseSuppression(on: boolean): Promise<void> {
    this.settings = { ...this.settings, noiseSuppression: on };
    await this.service.setNoiseSuppression(on).catch((error) => console.error('Failed to change audio settings:', error));
  }

  async setVoiceEffect(effect: VoiceEffect): Promise<void> {
    this.settings = { ...this.settings, voiceEffect: effect };
    await this.service.setVoiceEffect(effect).catch((error) => console.error('Failed to change audio settings:', error));
  }

  private async control(action: () => Promise<void>, source: ControlProblem['source']): Promise<void> {
    try {
      await action();
      this.problem = undefined;
    } catch (error) {
      console.error('Call control failed:', error);
      this.problem = { source, cause: deviceProblemOf(error) };
    }
    this.refreshLocal();
  }

  private installHandlers(): void {
    this.service.setEventHandlers({
      onStateChange: (state) => this.changeState(state),
      onParticipantJoined: (participant) => {
        this.remotes = [...this.remotes.filter((entry) => entry.identity !== participant.identity), participant];
        this.volumes[participant.identity] = 1;
        this.updateCount();
      },
      onParticipantLeft: (identity) => {
        this.remotes = this.remotes.filter((entry) => entry.identity !== identity);
        delete this.volumes[identity];
        this.updateCount();
      },
      onParticipantUpdated: (participant) => {
        this.remotes = this.remotes.map((entry) => (entry.identity === participant.identity ? participant : entry));
      },
      onLocalTrackPublished: () => {
        this.refreshLocal();
        this.updateCount();
      },
      onError: (error) => console.error('Call error:', error),
    });
  }

  private changeState(state: ConnectionState): void {
    this.state = state;
    if (state !== 'connected' || this.startedAt !== undefined) return;
    const startedAt = Date.now();
    this.startedAt = startedAt;
    this.durationTimer = setInterval(() => (this.elapsed = Math.floor((Date.now() - startedAt) / 1000)), TICK_MS);
  }

  private refreshLocal(): void {
    this.local = this.service.getLocalParticipant();
    this.isMuted = !this.service.isMicrophoneEnabled();
    this.isCameraOff = !this.service.isCameraEnabled();
    this.isScreenSharing = this.service.isScreenShareEnabled();
  }

  private refreshRemotes(): void {
    if (this.state === 'connected') this.remotes = this.service.getRemoteParticipants();
  }

  private updateCount(): void {
    this.count = this.service.getParticipantCount() || 1;
  }

  private stopTimers(): void {
    clearInterval(this.durationTimer);
    clearInterval(this.refreshTimer);
    this.durationTimer = undefined;
    this.refreshTimer = undefined;
  }

  private async finish(tellOwner: boolean): Promise<void> {
    if (this.ended) return;
    this.ended = true;
    this.stopTimers();
    await this.service.disconnect().catch((error) => console.error('Failed to leave call:', error));
    if (tellOwner) this.onEnd();
  }
}
