// Shrinks a picture over the size limit by drawing it smaller and encoding it again, following
// the attempts of shrinkPlan. The picture is decoded once; each attempt draws and encodes it.
import { IMAGE_SIZE_LIMIT } from './limits';
import { MAX_ATTEMPTS, firstAttempt, nextAttempt, type Attempt } from './shrinkPlan';

/** A decoded picture that can be drawn at a size and encoded. */
export interface DecodedPicture {
  width: number;
  height: number;
  encode(attempt: Attempt, type: string): Promise<Blob | null>;
  release(): void;
}

export type Decoder = (file: Blob) => Promise<DecodedPicture>;

export const SHRINK_ERRORS = {
  blob: 'Failed to create blob',
  attempts: 'Could not resize image to under 10MB after 20 attempts',
  load: 'Failed to load image for resizing',
  context: 'Could not get canvas context',
} as const;

export async function shrinkImage(file: File, decode: Decoder = decodeWithCanvas, limit = IMAGE_SIZE_LIMIT): Promise<File> {
  if (file.size <= limit) return file;
  const picture = await decode(file);
  try {
    const type = file.type || 'image/jpeg';
    let attempt: Attempt | undefined = firstAttempt(picture.width, picture.height, file.size, limit);
    for (let made = 0; attempt && made < MAX_ATTEMPTS; made++) {
      const blob = await picture.encode(attempt, type);
      if (!blob) throw new Error(SHRINK_ERRORS.blob);
      if (blob.size <= limit) return new File([blob], file.name, { type: blob.type || type, lastModified: Date.now() });
      attempt = nextAttempt(attempt);
    }
    throw new Error(SHRINK_ERRORS.attempts);
  } finally {
    picture.release();
  }
}

/** The page's own decoder and canvas. */
export async function decodeWithCanvas(file: Blob): Promise<DecodedPicture> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error(SHRINK_ERRORS.load);
  }
  const canvas = document.createElement('canvas');
  return {
    width: bitmap.width,
    height: bitmap.height,
    async encode({ width, height, quality }, type) {
      canvas.width = Math.max(1, width);
      canvas.height = Math.max(1, height);
      const context = canvas.getContext('2d');
      if (!context) throw new Error(SHRINK_ERRORS.context);
      context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
      return new Promise((resolve) => canvas.toBlob(resolve, type, quality));
    },
    release() {
      bitmap.close();
      canvas.width = canvas.height = 0;
    },
  };
}
