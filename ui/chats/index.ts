// The chats area as the rest of the program sees it: the sidebar's chat list and dialogs, the
// direct chats' state, a group's channel, the area's operations, a chat's first page, and the
// pages (loaded on demand).
export { default as ChatList } from './ChatList.svelte';
export { default as CreateChatDialog } from './CreateChatDialog.svelte';
export { default as NewChatDialog } from './NewChatDialog.svelte';
export { default as GroupChannelView } from './GroupChannelView.svelte';
export { DirectChats } from './directChats.svelte';
export { chatPageRequest } from './chatPage';
export { chatsService, type ChatsService, type GroupChannels } from './chatsService';
export const loadMessagesView = () => import('./MessagesView.svelte');
export const loadChatView = () => import('./ChatView.svelte');
