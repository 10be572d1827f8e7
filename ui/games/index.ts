// The games area as the rest of the program sees it: its operations and its page, loaded on demand.
export { gamesService, type GamesService } from './gamesService';
export const loadGamesView = () => import('./GamesView.svelte');
