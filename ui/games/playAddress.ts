// The Play page's address: the part after "#" chooses the game to show and the match to open.
import { idFromDigits } from '../core/paths';

export interface PlayAddress {
  /** "orbix", "pellom", another game's slug, or undefined for the menu */
  view: string | undefined;
  matchId: bigint | undefined;
}

/**
 * Reads a "#" part. Digits alone open that match in the view already shown; a text that is no
 * game's slug shows the menu.
 */
export function readPlayFragment(fragment: string, slugs: readonly string[], currentView?: string): PlayAddress {
  if (fragment === '') return { view: undefined, matchId: undefined };
  if (fragment === 'orbix' || fragment === 'pellom') return { view: fragment, matchId: undefined };
  const orbixMatch = fragment.match(/^orbix-(\d*)$/);
  if (orbixMatch) return { view: 'orbix', matchId: idFromDigits(orbixMatch[1]) };
  if (slugs.includes(fragment)) return { view: fragment, matchId: undefined };
  if (/^\d+$/.test(fragment)) return { view: currentView, matchId: idFromDigits(fragment) };
  return { view: undefined, matchId: undefined };
}
