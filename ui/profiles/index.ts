// The profiles area as the rest of the program sees it: the profile card, answering a friend
// request, users looked up into the entity cache, and the profile page (loaded on demand).
export { default as ProfilePopover } from './ProfilePopover.svelte';
export { default as FriendRequestActions } from './FriendRequestActions.svelte';
export { friendRequestSender } from './friendRequest';
export { profilesService, ProfilesService } from './profilesService';
export const loadProfileView = () => import('./ProfileView.svelte');
