// The profiles area as the rest of the program sees it: the profile card, answering a friend
// request, and the profile page (loaded on demand).
export { default as ProfilePopover } from './ProfilePopover.svelte';
export { default as FriendRequestActions } from './FriendRequestActions.svelte';
export { friendRequestSender } from './friendRequest';
export const loadProfileView = () => import('./ProfileView.svelte');
