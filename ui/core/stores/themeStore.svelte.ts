// The look of every page: theme, colour mode and motion, kept in local storage and cookies and
// written onto the page root as data attributes that the style sheet keys its variables on.
import { oneOf, readCookieValue, readLocal, writeCookie, writeLocal } from './persisted';
import {
  MOBILE_NAV_POSITIONS,
  MODES,
  RENAMED_THEMES,
  SIDEBAR_STYLES,
  THEMES,
  type MobileNavPosition,
  type Mode,
  type SidebarStyle,
  type Theme,
} from './themes';

const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';
const COSMIC_MODES: readonly Mode[] = ['twilight', 'midnight'];

/** A stored setting: local storage first, then the cookie of the same name. */
function storedSetting(key: string): string | undefined {
  return readLocal(key) ?? readCookieValue(key);
}

function storedTheme(): Theme {
  const stored = readLocal('theme') ?? document.documentElement.getAttribute('data-theme');
  return RENAMED_THEMES[stored ?? ''] ?? oneOf(THEMES, stored) ?? 'default';
}

export class ThemeStore {
  current = $state<Theme>('default');
  mode = $state<Mode>('auto');
  reduceAnimation = $state(false);
  sidebarStyle = $state<SidebarStyle>('subtle');
  mobileNavPosition = $state<MobileNavPosition>('center');

  private darkScheme: MediaQueryList | undefined;

  constructor() {
    if (typeof document === 'undefined') return;
    this.current = storedTheme();
    this.mode = oneOf(MODES, storedSetting('mode')) ?? 'auto';
    this.reduceAnimation = storedSetting('reduceAnimation') === 'true';
    this.sidebarStyle = oneOf(SIDEBAR_STYLES, storedSetting('sidebarStyle')) ?? 'subtle';
    this.mobileNavPosition = oneOf(MOBILE_NAV_POSITIONS, storedSetting('mobileNavPosition')) ?? 'center';
    this.darkScheme = window.matchMedia?.(DARK_SCHEME_QUERY);
    this.apply();
    this.darkScheme?.addEventListener('change', () => {
      if (this.mode === 'auto') this.apply();
    });
  }

  /** The mode written to the page: "auto" follows the system's colour scheme. */
  get resolvedMode(): Exclude<Mode, 'auto'> {
    if (this.mode !== 'auto') return this.mode;
    return this.darkScheme === undefined || this.darkScheme.matches ? 'dark' : 'light';
  }

  set(theme: Theme): void {
    this.current = theme;
    const cosmic = theme === 'cosmic';
    if (cosmic && !COSMIC_MODES.includes(this.mode)) this.mode = 'twilight';
    if (!cosmic && COSMIC_MODES.includes(this.mode)) this.mode = 'dark';
    this.apply();
  }

  setMode(mode: Mode): void {
    this.mode = mode;
    this.apply();
  }

  setReduceAnimation(reduce: boolean): void {
    this.reduceAnimation = reduce;
    this.apply();
  }

  initialize(theme?: string, mode?: string): void {
    this.current = oneOf(THEMES, theme) ?? this.current;
    this.mode = oneOf(MODES, mode) ?? this.mode;
    this.apply();
  }

  private apply(): void {
    const settings: Record<string, string> = {
      theme: this.current,
      mode: this.mode,
      reduceAnimation: String(this.reduceAnimation),
      sidebarStyle: this.sidebarStyle,
      mobileNavPosition: this.mobileNavPosition,
    };
    for (const [key, value] of Object.entries(settings)) {
      writeLocal(key, value);
      writeCookie(key, value);
    }
    const root = document.documentElement;
    root.setAttribute('data-theme', this.current);
    root.setAttribute('data-mode', this.resolvedMode);
    root.setAttribute('data-reduce-animation', settings.reduceAnimation);
    root.setAttribute('data-sidebar-style', this.sidebarStyle);
    root.setAttribute('data-mobile-nav-position', this.mobileNavPosition);
  }
}

/** One store per page; where no page exists it keeps the defaults and touches nothing. */
export const themeStore = new ThemeStore();
