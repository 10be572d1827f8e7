// Calls as the rest of the program sees them: the buttons that start and join a call, the
// running call's panel and its state.
export { default as CallButton } from './CallButton.svelte';
export { default as JoinCallButton } from './JoinCallButton.svelte';
export { default as CallPanel } from './CallPanel.svelte';
export { RunningCall } from './runningCall.svelte';
export type { JoinedCall } from './callTypes';
