// The groups area as the rest of the program sees it: the sidebar's group chats and group
// creator, memberships, and the pages (loaded on demand).
export { default as GroupChatList } from './GroupChatList.svelte';
export { default as CreateGroupDialog } from './CreateGroupDialog.svelte';
export { memberGroupIds } from './groupMembership';
export const loadGroupsView = () => import('./GroupsView.svelte');
export const loadGroupView = () => import('./GroupView.svelte');
