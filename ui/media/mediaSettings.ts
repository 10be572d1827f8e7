// Where this instance's media services are. The build names them; a service that serves the
// interface itself (a browser on any port) says where its own are, at /media-settings.json.
import { imageSettings } from './imageAddress';
import { uploadHosts } from './uploadAddress';

interface MediaSettings {
  imageDeliveryBase?: unknown;
  imageAccountHash?: unknown;
  videoBase?: unknown;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' && value ? value : undefined);

export async function followMediaSettings(apiBase: string, fetcher: typeof fetch = (i, o) => globalThis.fetch(i, o)): Promise<void> {
  try {
    const response = await fetcher(`${apiBase}/media-settings.json`);
    if (!response.ok) return;
    const settings = (await response.json()) as MediaSettings;
    imageSettings.base = text(settings.imageDeliveryBase) ?? imageSettings.base;
    imageSettings.accountHash = text(settings.imageAccountHash) ?? imageSettings.accountHash;
    uploadHosts.image = imageSettings.base;
    uploadHosts.video = text(settings.videoBase) ?? uploadHosts.video;
  } catch (error) {
    console.error('Failed to load the media settings:', error);
  }
}
