// Build settings that reach the interface as Vite environment variables.

const env = import.meta.env ?? {};

export const buildSettings = {
  apiBase: (env.VITE_API_BASE as string | undefined) || 'https://127.0.0.1:8443',
  /** the platform's web address: an origin that icon and thumbnail paths resolve against */
  webAddress: (env.VITE_WEB_ADDRESS as string | undefined) || 'https://127.0.0.1:8443',
};

export function hostnameOf(address: string): string {
  try {
    return new URL(address).hostname;
  } catch {
    return '';
  }
}

/** Where an icon or thumbnail is: a path resolves against the platform's web address, a full address stays as it is. */
export function platformAddress(pathOrAddress: string | undefined, webAddress = buildSettings.webAddress): string | undefined {
  if (!pathOrAddress) return undefined;
  try {
    return new URL(pathOrAddress, webAddress).href;
  } catch {
    return undefined;
  }
}
