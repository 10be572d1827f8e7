// What an attachment may be, and the sizes the tile works with.
export const IMAGE_SIZE_LIMIT = 10 * 1024 * 1024;
/** Videos above this are refused before anything is sent (a platform of game clips, not films). */
export const VIDEO_SIZE_LIMIT = 1024 * 1024 * 1024;
export const VIDEO_CHUNK_KIB = 30 * 1024;
export const IMAGE_TYPES = ['image/png', 'image/jpg', 'image/jpeg', 'image/gif', 'image/webp'] as const;
export const VIDEO_TYPES = ['video/mov', 'video/mp4'] as const;
/** The picker's accept list; browsers report .mov files as "video/quicktime", so that name is accepted too. */
export const PICKER_ACCEPT = [...IMAGE_TYPES, ...VIDEO_TYPES, 'video/quicktime'].join(',');
export const IMAGE_PICKER_ACCEPT = IMAGE_TYPES.join(',');

export function isVideoType(type: string): boolean {
  return type === 'video/mov' || type === 'video/mp4' || type === 'video/quicktime';
}
