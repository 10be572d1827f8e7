// The call view's texts and layout rules.
import { fill } from '../core/i18n/phrasebook';
import type { RenderedPhrasebook } from '../core/i18n/phrasebookStore.svelte';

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

/** What to tell the user when a device was refused: the browser's error names the reason. */
export function refusalText(error: unknown): string {
  if (error instanceof Error && error.name === 'NotAllowedError') return 'permission denied';
  if (error instanceof Error && error.name === 'NotFoundError') return 'no device found';
  if (error instanceof Error && error.name === 'NotReadableError') return 'the device is in use';
  return error instanceof Error ? error.message : String(error);
}
