// Build settings that reach the interface as Vite environment variables.

const env = import.meta.env ?? {};

export const buildSettings = {
  apiBase: (env.VITE_API_BASE as string | undefined) || 'https://127.0.0.1:8443',
  webDomain: (env.VITE_WEB_DOMAIN as string | undefined) || 'https://127.0.0.1:8443',
};

export function hostnameOf(address: string): string {
  try {
    return new URL(address).hostname;
  } catch {
    return '';
  }
}
