// The sky behind every view.
export { default as SkyBackground } from './SkyBackground.svelte';
