// The posts area as the rest of the program sees it: post lists and their layout switch, the
// post creator, the area's operations, Hot's first page, and its pages (loaded on demand).
export { default as PostList } from './PostList.svelte';
export { default as LayoutToggle } from './LayoutToggle.svelte';
export { default as CreatePostDialog } from './CreatePostDialog.svelte';
export { readFeedLayout, storeFeedLayout, type FeedLayout } from './feedLayout';
export { cachePostPage, type PostPageAnswer } from './postCache';
export { postsService, type PostsService } from './postsService';
export { hotPageRequest } from './hotPage';
// the post creator brings the rich-text editor: where it is not needed at once it loads when opened
export const loadCreatePostDialog = () => import('./CreatePostDialog.svelte');
export const loadFeedView = () => import('./FeedView.svelte');
export const loadPostView = () => import('./PostView.svelte');
