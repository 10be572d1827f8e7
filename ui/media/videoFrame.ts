// A video's preview: its frame at 0.1 s as a JPEG data address. The seek gets 5 s; a video
// whose frame cannot be reached gets no preview and is still uploaded.
export const FRAME_TIME_S = 0.1;
export const FRAME_QUALITY = 0.8;
export const SEEK_TIMEOUT_MS = 5000;

export const FRAME_ERRORS = {
  load: 'Failed to load video',
  seek: 'Failed to seek video',
  timeout: 'Seek timeout',
} as const;

export async function videoFrame(file: Blob): Promise<string> {
  const address = URL.createObjectURL(file);
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'auto';
  try {
    await seekTo(video, address);
    const canvas = document.createElement('canvas');
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    canvas.getContext('2d')?.drawImage(video, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/jpeg', FRAME_QUALITY);
  } finally {
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(address);
  }
}

function seekTo(video: HTMLVideoElement, address: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(FRAME_ERRORS.timeout)), SEEK_TIMEOUT_MS);
    const settle = (error?: string) => {
      clearTimeout(timer);
      video.onloadedmetadata = video.onseeked = video.onerror = null;
      if (error) reject(new Error(error));
      else resolve();
    };
    video.onerror = () => settle(video.readyState === 0 ? FRAME_ERRORS.load : FRAME_ERRORS.seek);
    video.onloadedmetadata = () => {
      video.currentTime = FRAME_TIME_S;
    };
    video.onseeked = () => settle();
    video.src = address;
  });
}
