// Where a slot's upload goes: the service may hand out a full address, or a path on the image
// delivery host (pictures) or the video upload host (videos).
const env = import.meta.env ?? {};

export const uploadHosts = {
  image: (env.VITE_IMAGE_DELIVERY_BASE as string | undefined) || 'https://127.0.0.1:8444',
  video: (env.VITE_VIDEO_UPLOAD_BASE as string | undefined) || 'https://127.0.0.1:8444',
};

export function uploadAddress(url: string, kind: 'image' | 'video', hosts = uploadHosts): string {
  return new URL(url, hosts[kind]).href;
}
