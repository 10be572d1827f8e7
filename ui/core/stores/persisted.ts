// Local storage and cookies for settings. A storage that refuses access reads as empty.
import { readCookie } from '../../service/client';

export const ONE_YEAR_SECONDS = 31536000;

export function readLocal(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeLocal(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch (error) {
    console.warn('Failed to save setting:', key, error);
  }
}

/** A cookie's value, URI-decoded; undefined when absent or not decodable. */
export function readCookieValue(name: string): string | undefined {
  const raw = readCookie(document.cookie, name);
  if (!raw) return undefined;
  try {
    return decodeURIComponent(raw);
  } catch {
    return undefined;
  }
}

export function writeCookie(name: string, value: string): void {
  document.cookie = `${name}=${encodeURIComponent(value)}; path=/; max-age=${ONE_YEAR_SECONDS}; SameSite=Lax`;
}

/** The value when it is one of the allowed ones. */
export function oneOf<T extends string>(allowed: readonly T[], value: string | null | undefined): T | undefined {
  return allowed.find((candidate) => candidate === value);
}
