// The games area as the rest of the program sees it: its page, loaded on demand.
export const loadGamesView = () => import('./GamesView.svelte');
