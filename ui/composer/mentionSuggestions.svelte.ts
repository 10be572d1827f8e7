// The suggestion list of one editor: a key press looks at the text before the cursor on the next
// turn (when the typed character is in the document); a query of 3 or more characters opens the
// list in its loading state at once and asks the service 500 ms after the last key. Any other
// change of the document closes the list. The editor is reached through a small host interface.
import { LOOKBACK, MIN_QUERY, mentionAtEnd, type MentionKind, type Trigger } from './mentionMatch';
import type { SuggestionItem, SuggestionSearch } from './suggestionSearch';
import type { TriggerLine } from './suggestionPlacement';

export const SEARCH_DELAY_MS = 500;

export interface SuggestionHost {
  /** the text before the cursor in its block (at most `length` characters), one more character in front of it, and the cursor */
  textBeforeCursor(length: number): { text: string; before: string; cursor: number } | undefined;
  /** the cursor's document position */
  cursor(): number;
  /** the screen position of a document position: its left edge and its line's top and bottom */
  coordsAt(pos: number): TriggerLine;
  /** replaces the document from `from` to `to` with `text` as the pick of a suggestion */
  replace(from: number, to: number, text: string): void;
}

export interface Dropdown {
  trigger: Trigger;
  query: string;
  /** where the trigger starts in the document */
  from: number;
  items: SuggestionItem[];
  selected: number;
  /** the trigger's line on screen, which the list is placed against */
  line: TriggerLine;
}

export class MentionSuggestions {
  /** the open list (also while loading), or none */
  dropdown = $state<Dropdown | undefined>(undefined);
  isLoading = $state(false);
  /** a search for the current query has completed */
  hasSearched = $state(false);
  private debounceTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly lookTimers = new Set<ReturnType<typeof setTimeout>>();
  /** raised by every reset and new query, so a late answer cannot open a list */
  private round = 0;

  constructor(
    private readonly host: SuggestionHost,
    private readonly search: SuggestionSearch,
  ) {}

  get isOpen(): boolean {
    return this.dropdown !== undefined;
  }

  /** A key whose key is one character ("@" and "/" among them) was pressed: look at the text on the next turn. */
  keyPressed(key: string): void {
    if ([...key].length !== 1) return;
    const timer = setTimeout(() => {
      this.lookTimers.delete(timer);
      this.look();
    }, 0);
    this.lookTimers.add(timer);
  }

  /**
   * The document changed in a way that is not a pick, or the cursor moved with no list open. State
   * that is clear already is not written: an editor being built (inside the component that shows
   * it) sends transactions too, and writing state while a component is drawn is an error.
   */
  reset(): void {
    this.cancelSearch();
    this.round += 1;
    if (this.dropdown !== undefined) this.dropdown = undefined;
    if (this.isLoading) this.isLoading = false;
    if (this.hasSearched) this.hasSearched = false;
  }

  /** Moves the highlight by `step`, wrapping round at both ends. */
  move(step: 1 | -1): void {
    const dropdown = this.dropdown;
    if (!dropdown || dropdown.items.length === 0) return;
    const count = dropdown.items.length;
    dropdown.selected = (dropdown.selected + step + count) % count;
  }

  /** Puts the trigger, the item's field and a space in place of what was typed, and closes the list. */
  pick(index = this.dropdown?.selected ?? 0): void {
    const dropdown = this.dropdown;
    const item = dropdown?.items[index];
    if (!dropdown || !item) return;
    const cursor = this.host.cursor();
    this.close();
    this.hasSearched = false;
    if (cursor >= dropdown.from) {
      this.host.replace(dropdown.from, cursor, dropdown.trigger.text + item.insert + ' ');
    }
  }

  close(): void {
    this.cancelSearch();
    this.round += 1;
    this.dropdown = undefined;
    this.isLoading = false;
  }

  destroy(): void {
    this.cancelSearch();
    for (const timer of this.lookTimers) clearTimeout(timer);
    this.lookTimers.clear();
    this.round += 1;
  }

  private look(): void {
    const before = this.host.textBeforeCursor(LOOKBACK);
    const match = before && mentionAtEnd(before.text, before.before);
    this.cancelSearch();
    if (!before || !match || match.query.length < MIN_QUERY) {
      if (this.dropdown) this.close();
      return;
    }
    const from = before.cursor - (before.text.length - match.index);
    const { left, top, bottom } = this.host.coordsAt(from);
    this.round += 1;
    const round = this.round;
    this.dropdown = {
      trigger: match.trigger,
      query: match.query,
      from,
      items: [],
      selected: 0,
      line: { left, top, bottom },
    };
    this.isLoading = true;
    this.debounceTimer = setTimeout(() => {
      this.debounceTimer = undefined;
      void this.run(match.trigger.kind, match.query, round);
    }, SEARCH_DELAY_MS);
  }

  private async run(kind: MentionKind, query: string, round: number): Promise<void> {
    let items: SuggestionItem[];
    try {
      items = await this.search(kind, query);
    } catch (error) {
      console.error(`Error fetching ${kind} suggestions:`, error);
      if (round === this.round) this.close();
      return;
    }
    // the document has changed since: the records are cached, the list belongs to the new state
    if (round !== this.round || !this.dropdown) return;
    this.isLoading = false;
    this.hasSearched = true;
    if (items.length === 0) {
      this.dropdown = undefined;
    } else {
      this.dropdown.items = items;
      this.dropdown.selected = 0;
    }
  }

  private cancelSearch(): void {
    if (this.debounceTimer !== undefined) clearTimeout(this.debounceTimer);
    this.debounceTimer = undefined;
  }
}
