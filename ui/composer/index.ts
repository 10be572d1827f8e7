// The composer as the rest of the program sees it: the rich-text editor, and the message
// composer, which brings the editor and so loads on demand.
export { default as RichTextEditor } from './RichTextEditor.svelte';
export const loadMessageComposer = () => import('./MessageComposer.svelte');
