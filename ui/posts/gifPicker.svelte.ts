// The GIF picker's list: trending at once, a search 300 ms after the last keystroke (a blank query
// goes back to trending); only the newest request's answer is shown.
import type { GifItem } from './gifSearch';

export const SEARCH_DELAY_MS = 300;

export class GifList {
  items = $state<GifItem[]>([]);
  loading = $state(false);
  error = $state<string>();
  /** the list shown answers a search (not the trending list) */
  searched = $state(false);
  #timer: ReturnType<typeof setTimeout> | undefined;
  #latest = 0;

  constructor(private readonly load: (query: string) => Promise<GifItem[]>) {}

  start(): void {
    void this.#fetch('');
  }

  type(query: string): void {
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => void this.#fetch(query), SEARCH_DELAY_MS);
  }

  destroy(): void {
    clearTimeout(this.#timer);
    this.#latest++;
  }

  async #fetch(query: string): Promise<void> {
    const request = ++this.#latest;
    this.loading = true;
    this.error = undefined;
    try {
      const items = await this.load(query);
      if (request !== this.#latest) return;
      this.items = items;
      this.searched = query.trim() !== '';
    } catch (error) {
      if (request !== this.#latest) return;
      console.error('Failed to fetch GIFs:', error);
      this.error = 'Failed to load GIFs';
      this.items = [];
    } finally {
      if (request === this.#latest) this.loading = false;
    }
  }
}
