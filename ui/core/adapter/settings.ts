// Where the platform's services are: what the desktop program hands the page for this run
// (__KOVA__.settings, from its environment), else what the interface was built with (Vite
// environment variables), else the local service's addresses.
import type { HostSettings } from './kovaHost';

const env = import.meta.env ?? {};

export interface ServiceSettings {
  apiBase: string;
  /** the platform's web address: an origin that icon and thumbnail paths resolve against */
  webAddress: string;
  imageDeliveryBase: string;
  videoUploadBase: string;
  /** the GIF search; the local build's lives on the service's own address */
  gifApiBase: string;
}

export function resolveSettings(host: HostSettings | undefined, built: Record<string, unknown>): ServiceSettings {
  const pick = (fromHost: string | undefined, builtValue: unknown, local: string) =>
    fromHost || (builtValue as string | undefined) || local;
  const apiBase = pick(host?.apiBase, built.VITE_API_BASE, 'https://127.0.0.1:8443');
  return {
    apiBase,
    webAddress: pick(host?.webAddress, built.VITE_WEB_ADDRESS, 'https://127.0.0.1:8443'),
    imageDeliveryBase: pick(host?.imageDeliveryBase, built.VITE_IMAGE_DELIVERY_BASE, 'https://127.0.0.1:8444'),
    videoUploadBase: pick(host?.videoUploadBase, built.VITE_VIDEO_UPLOAD_BASE, 'https://127.0.0.1:8444'),
    gifApiBase: pick(host?.gifApiBase, built.VITE_GIF_API_BASE, apiBase),
  };
}

export const buildSettings: ServiceSettings = resolveSettings(
  typeof window === 'undefined' ? undefined : window.__KOVA__?.settings,
  env,
);

export function hostnameOf(address: string): string {
  try {
    return new URL(address).hostname;
  } catch {
    return '';
  }
}

/** Where an icon or thumbnail is: a path resolves against the platform's web address, a full address stays as it is. */
export function platformAddress(pathOrAddress: string | undefined, webAddress: string): string | undefined {
  if (!pathOrAddress) return undefined;
  try {
    return new URL(pathOrAddress, webAddress).href;
  } catch {
    return undefined;
  }
}
