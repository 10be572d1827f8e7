// The media area as the rest of the program sees it: picking and uploading images and videos,
// showing a message's images, and where the media services are.
export { default as AttachmentTray } from './AttachmentTray.svelte';
export { default as ImageUpload } from './ImageUpload.svelte';
export { default as MessageImages } from './MessageImages.svelte';
export { AttachmentQueue } from './attachmentQueue.svelte';
export { IMAGE_PICKER_ACCEPT, PICKER_ACCEPT } from './limits';
export { mediaText } from './mediaText';
export { imageAddress, imageSettings } from './imageAddress';
export { uploadHosts } from './uploadAddress';
export { followMediaSettings } from './mediaSettings';
