// The theme catalogue: every theme with the modes it supports, in the order the settings show them.

export const THEMES = [
  'default',
  'blackout',
  'nord',
  'cyberpunk',
  'forest',
  'winter',
  'pushpop',
  'gilded',
  'arcane',
  'cosmic',
  'void',
] as const;
export type Theme = (typeof THEMES)[number];

export const MODES = ['dark', 'light', 'auto', 'twilight', 'midnight'] as const;
export type Mode = (typeof MODES)[number];

export const SIDEBAR_STYLES = ['subtle', 'themed', 'candy-cane'] as const;
export type SidebarStyle = (typeof SIDEBAR_STYLES)[number];

export const MOBILE_NAV_POSITIONS = ['left', 'center', 'right', 'fill'] as const;
export type MobileNavPosition = (typeof MOBILE_NAV_POSITIONS)[number];

export const THEME_MODES: Record<Theme, readonly Mode[]> = {
  default: ['dark'],
  blackout: ['dark'],
  nord: ['dark', 'light', 'auto'],
  cyberpunk: ['dark'],
  forest: ['dark'],
  winter: ['dark', 'light', 'auto'],
  pushpop: ['dark'],
  gilded: ['dark'],
  arcane: ['dark'],
  cosmic: ['twilight', 'midnight'],
  void: ['dark'],
};

/** Themes renamed since; stored old names are carried over. */
export const RENAMED_THEMES: Record<string, Theme> = { abyss: 'void' };
