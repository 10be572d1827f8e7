// One rich-text editor: the TipTap editor in its element, its suggestion list and the live
// highlighting, wired together. Every change of the document goes to `oninput` as markup and,
// unless it is a pick from the list, closes the list; a transaction that changes nothing keeps an
// open list and otherwise resets the suggestion state too.
import { Editor } from '@tiptap/core';
import type { EditorState, Transaction } from '@tiptap/pm/state';
import { editorExtensions } from './editorExtensions';
import { HIGHLIGHT_REFRESH, textBeforeCursor } from './mentionHighlight';
import { MentionSuggestions, type SuggestionHost } from './mentionSuggestions.svelte';
import type { SuggestCache, SuggestionSearch } from './suggestionSearch';

export interface EditorOptions {
  /** the markup the editor starts with */
  content: string;
  placeholder: string;
  oninput: (markup: string) => void;
  onEnter: () => void;
  search: SuggestionSearch;
  /** whose usernames make a finished mention complete */
  users: SuggestCache['users'];
}

const PICK = 'mentionPick';

function isEmptyDocument(state: EditorState): boolean {
  const { doc } = state;
  return doc.childCount === 1 && doc.firstChild!.type.name === 'paragraph' && doc.firstChild!.content.size === 0;
}

export class RichTextEditorState {
  readonly editor: Editor;
  readonly suggestions: MentionSuggestions;
  private usernames = new Set<string>();
  private readonly stopWatching: () => void;

  constructor(element: HTMLElement, options: EditorOptions) {
    this.suggestions = new MentionSuggestions(this.host(), options.search);
    const suggestions = this.suggestions;
    this.editor = new Editor({
      element,
      content: options.content,
      // the page's content security policy refuses inline style elements: the styles are the component's
      injectCSS: false,
      extensions: editorExtensions({
        onEnter: options.onEnter,
        suggestions,
        highlight: {
          listActive: () => suggestions.isOpen,
          searchedEmpty: () => suggestions.hasSearched && !suggestions.isOpen,
          isKnownUser: (username) => this.usernames.has(username),
        },
      }),
      editorProps: {
        attributes: (state) => ({
          'data-placeholder': options.placeholder,
          'aria-multiline': 'true',
          class: isEmptyDocument(state) ? 'is-empty' : '',
        }),
      },
      onUpdate: ({ editor }) => options.oninput(editor.getHTML()),
      onTransaction: ({ transaction }) => this.follow(transaction),
    });
    // the marks change with the list's state and with the users the cache holds
    this.stopWatching = $effect.root(() => {
      $effect(() => {
        this.usernames = new Set(Array.from(options.users.values(), (user) => user.username));
        void [suggestions.dropdown, suggestions.isLoading, suggestions.hasSearched];
        this.refresh();
      });
    });
  }

  focus(): void {
    if (!this.editor.isDestroyed) this.editor.commands.focus('end');
  }

  destroy(): void {
    this.stopWatching();
    this.suggestions.destroy();
    this.editor.destroy();
  }

  private follow(transaction: Transaction): void {
    if (transaction.getMeta(PICK) || transaction.getMeta(HIGHLIGHT_REFRESH)) return;
    if (transaction.docChanged || !this.suggestions.isOpen) this.suggestions.reset();
  }

  private refresh(): void {
    if (this.editor.isDestroyed) return;
    this.editor.view.dispatch(this.editor.state.tr.setMeta(HIGHLIGHT_REFRESH, true));
  }

  private host(): SuggestionHost {
    return {
      textBeforeCursor: (length) => textBeforeCursor(this.editor.state, length),
      cursor: () => this.editor.state.selection.head,
      coordsAt: (pos) => this.editor.view.coordsAtPos(pos),
      replace: (from, to, text) => {
        this.editor.view.dispatch(this.editor.state.tr.insertText(text, from, to).setMeta(PICK, true));
      },
    };
  }
}
