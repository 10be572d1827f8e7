// The chosen language: a code remembered in the "kova-lang" cookie (and local storage, which
// outlives cookies in the desktop web view).
import { readCookieValue, readLocal, writeCookie, writeLocal } from '../stores/persisted';
import { LANGUAGE_CHOICES, LANGUAGE_LIST } from './books';
import { DEFAULT_CODE } from './phrasebook';

const COOKIE_NAME = 'kova-lang';

/** The language list entry matching the system language exactly, else by its first part. */
export function recogniseLanguage(systemLanguage: string | undefined): string {
  if (!systemLanguage) return DEFAULT_CODE;
  const exact = LANGUAGE_LIST.find((language) => language.code === systemLanguage);
  if (exact) return exact.code;
  const prefix = systemLanguage.split('-')[0] + '-';
  return LANGUAGE_LIST.find((language) => language.code.startsWith(prefix))?.code ?? DEFAULT_CODE;
}

export class LanguageStore {
  code = $state(DEFAULT_CODE);
  private initialised = false;

  set(code: string): void {
    writeCookie(COOKIE_NAME, code);
    writeLocal(COOKIE_NAME, code);
    this.code = code;
  }

  initialize(code?: string): void {
    if (this.initialised) return;
    this.initialised = true;
    this.followOtherWindows();
    if (code) return this.set(code);
    const stored = readCookieValue(COOKIE_NAME) ?? readLocal(COOKIE_NAME);
    this.code = stored || recogniseLanguage(typeof navigator === 'undefined' ? undefined : navigator.language);
  }

  /**
   * The program's windows share local storage: a language chosen in the main window reaches the
   * overlay and the pop-out chats at once. Only a code the settings offer is taken.
   */
  private followOtherWindows(): void {
    if (typeof window === 'undefined') return;
    window.addEventListener('storage', (event) => {
      if (event.key !== COOKIE_NAME) return;
      const chosen = LANGUAGE_CHOICES.find((language) => language.code === event.newValue);
      if (chosen) this.code = chosen.code;
    });
  }
}

export const languageStore = new LanguageStore();
