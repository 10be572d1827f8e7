// The page API that the desktop program injects before any script runs. It is absent when the
// interface runs in a plain browser.

export interface HostEvent<T> {
  event: string;
  payload: T;
}

/** A numbered channel from the host to this page; messages arrive in sending order. */
export interface HostChannel {
  readonly id: number;
  onmessage: (message: Uint8Array) => void;
  close?(): void;
}

/** The service addresses of this run, which the program may take from its environment. */
export interface HostSettings {
  apiBase?: string;
  webAddress?: string;
  imageDeliveryBase?: string;
  videoUploadBase?: string;
  gifApiBase?: string;
  callsAddress?: string;
}

export interface KovaHost {
  readonly label: string;
  /** false when the screen draws no transparency: the window's clear parts would show black */
  readonly composited?: boolean;
  readonly settings?: HostSettings;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T>(event: string, handler: (event: HostEvent<T>) => void): Promise<() => void>;
  Channel: new (onmessage: (message: Uint8Array) => void) => HostChannel;
}

declare global {
  interface Window {
    __KOVA__?: KovaHost;
  }
}

/** On a screen without a compositor the page paints every pixel of its window, in its theme. */
export function markOpaqueWindow(): void {
  if (findHost()?.composited === false) document.documentElement.classList.add('opaque-window');
}

/** The host's page API, or undefined outside the desktop program. */
export function findHost(): KovaHost | undefined {
  return typeof window === 'undefined' ? undefined : window.__KOVA__;
}
