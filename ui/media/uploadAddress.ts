// Where a slot's upload goes: the service may hand out a full address, or a path on the image
// delivery host (pictures) or the video upload host (videos).
import { buildSettings } from '../core/adapter/settings';

export const uploadHosts = {
  image: buildSettings.imageDeliveryBase,
  video: buildSettings.videoUploadBase,
};

export function uploadAddress(url: string, kind: 'image' | 'video', hosts = uploadHosts): string {
  return new URL(url, hosts[kind]).href;
}
