// The call view's texts and layout rules.
import { fill } from '../core/i18n/phrasebook';
import type { RenderedPhrasebook } from '../core/i18n/phrasebookStore.svelte';
import type { ControlProblem, DeviceProblem, DeviceRefusals } from './callTypes';

/** 7 → "0:07", 754 → "12:34", 3723 → "1:02:03": the leading number unpadded, the rest two digits. */
export function formatDuration(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = String(seconds % 60).padStart(2, '0');
  if (hours > 0) return `${hours}:${String(minutes).padStart(2, '0')}:${rest}`;
  return `${minutes}:${rest}`;
}

export function participantCountText(count: number, locale: string, texts: ParticipantTexts): string {
  const template = count === 1 ? texts.participantCountOne : texts.participantCountOther;
  return fill(template, { count: new Intl.NumberFormat(locale).format(count) });
}

type ParticipantTexts = Pick<RenderedPhrasebook, 'participantCountOne' | 'participantCountOther'>;

/** The grid's class for `tiles` tiles (the local one included). */
export function gridClass(tiles: number): string {
  if (tiles <= 1) return 'grid1';
  if (tiles <= 2) return 'grid2';
  if (tiles <= 4) return 'grid4';
  if (tiles <= 6) return 'grid6';
  return 'gridMany';
}

/** The first letter of each word, upper-cased, at most two. */
export function initials(name: string): string {
  return name
    .split(' ')
    .filter((word) => word.length > 0)
    .slice(0, 2)
    .map((word) => [...word][0].toUpperCase())
    .join('');
}

const KNOWN_REASONS: Record<string, 'denied' | 'missing' | 'busy'> = {
  NotAllowedError: 'denied',
  NotFoundError: 'missing',
  NotReadableError: 'busy',
};

/** Why a device failed: the browser's error names the reason; an unknown one keeps its message. */
export function deviceProblemOf(error: unknown): DeviceProblem {
  const known = error instanceof Error ? KNOWN_REASONS[error.name] : undefined;
  if (known) return { reason: known };
  return { reason: 'other', message: error instanceof Error ? error.message : String(error) };
}

type DeviceTexts = Pick<
  RenderedPhrasebook,
  | 'devicePermissionDenied'
  | 'deviceNotFound'
  | 'deviceInUse'
  | 'cameraOffBecause'
  | 'microphoneOffBecause'
  | 'cameraUnavailableBecause'
  | 'microphoneUnavailableBecause'
  | 'screenShareUnavailableBecause'
>;

function reasonText(problem: DeviceProblem, texts: DeviceTexts): string {
  if (problem.reason === 'other') return problem.message;
  return { denied: texts.devicePermissionDenied, missing: texts.deviceNotFound, busy: texts.deviceInUse }[problem.reason];
}

/** "Camera off: permission denied", one line per refused device, camera first. */
export function refusalTexts(refused: DeviceRefusals, texts: DeviceTexts): string[] {
  const lines: string[] = [];
  if (refused.camera) lines.push(fill(texts.cameraOffBecause, { reason: reasonText(refused.camera, texts) }));
  if (refused.microphone) lines.push(fill(texts.microphoneOffBecause, { reason: reasonText(refused.microphone, texts) }));
  return lines;
}

/** "Microphone unavailable: the device is in use" for a control that failed. */
export function controlProblemText(problem: ControlProblem, texts: DeviceTexts): string {
  const template = {
    camera: texts.cameraUnavailableBecause,
    microphone: texts.microphoneUnavailableBecause,
    screen: texts.screenShareUnavailableBecause,
  }[problem.source];
  return fill(template, { reason: reasonText(problem.cause, texts) });
}
