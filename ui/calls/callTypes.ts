// The shapes the call components and the call service share.

export type ConnectionState = 'disconnected' | 'connecting' | 'connected' | 'reconnecting';

export type CallType = 'chat' | 'group';

/** What the service hands out for a call: the join token, the conferencing address and the room. */
export interface CallGrant {
  token: string;
  url: string;
  roomName: string;
  displayName: string;
}

/** A grant for the running call the user has entered, and that call's id at the service. */
export interface JoinedCall extends CallGrant {
  callId: bigint;
}

export interface ParticipantInfo {
  identity: string;
  name: string;
  isMuted: boolean;
  isCameraOff: boolean;
  isSpeaking: boolean;
  audioTrack?: MediaStreamTrack;
  videoTrack?: MediaStreamTrack;
}

export interface CallEventHandlers {
  onStateChange?: (state: ConnectionState) => void;
  onParticipantJoined?: (participant: ParticipantInfo) => void;
  onParticipantLeft?: (identity: string) => void;
  onParticipantUpdated?: (participant: ParticipantInfo) => void;
  onLocalTrackPublished?: () => void;
  onError?: (error: unknown) => void;
}

export type VoiceEffect = 'none' | 'robot' | 'deep' | 'high' | 'echo';

export interface AudioSettings {
  noiseSuppression: boolean;
  voiceEffect: VoiceEffect;
}

/** Why a device could not be used: a reason the browser names, else the browser's own message. */
export type DeviceProblem = { reason: 'denied' | 'missing' | 'busy' } | { reason: 'other'; message: string };

/** Why a camera or microphone could not be used; the call goes on with that source off. */
export interface DeviceRefusals {
  camera?: DeviceProblem;
  microphone?: DeviceProblem;
}

/** A camera, microphone or screen-share control that failed, and why. */
export interface ControlProblem {
  source: 'camera' | 'microphone' | 'screen';
  cause: DeviceProblem;
}
