// The shop as the rest of the program sees it: its page, loaded on demand.
export const loadShopView = () => import('./ShopView.svelte');
