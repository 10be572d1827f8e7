// The editor's own keys. Enter (also with Ctrl or Cmd) is always the owner's: it inserts nothing
// and calls onEnter when there is one. Shift+Enter makes a line break (the starter kit's hard
// break), or a new line inside a code block. While the suggestion list is open, Up, Down, Enter
// and Escape go to the list first, which is why its keys rank above Enter's.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { MentionSuggestions } from './mentionSuggestions.svelte';

export const EnterKey = Extension.create<{ onEnter: () => void }>({
  name: 'enterKey',
  priority: 1000,

  addOptions() {
    return { onEnter: () => {} };
  },

  addKeyboardShortcuts() {
    const enter = () => {
      this.options.onEnter();
      return true;
    };
    return {
      Enter: enter,
      'Mod-Enter': enter,
      'Shift-Enter': ({ editor }) => editor.isActive('codeBlock') && editor.commands.newlineInCode(),
    };
  },
});

export const SuggestionKeys = Extension.create<{ suggestions: MentionSuggestions | undefined }>({
  name: 'suggestionKeys',
  priority: 1100,

  addOptions() {
    return { suggestions: undefined };
  },

  addKeyboardShortcuts() {
    const suggestions = this.options.suggestions;
    const whenOpen = (action: (list: MentionSuggestions) => void) => () => {
      if (!suggestions?.isOpen) return false;
      action(suggestions);
      return true;
    };
    return {
      ArrowUp: whenOpen((list) => list.move(-1)),
      ArrowDown: whenOpen((list) => list.move(1)),
      // with the list still loading there is nothing to pick, and the key still does not submit
      Enter: whenOpen((list) => list.pick()),
      Escape: whenOpen((list) => list.close()),
    };
  },

  addProseMirrorPlugins() {
    const suggestions = this.options.suggestions;
    return [
      new Plugin({
        key: new PluginKey('suggestionLook'),
        props: {
          handleKeyDown: (_view, event) => {
            suggestions?.keyPressed(event.key);
            return false;
          },
        },
      }),
    ];
  },
});
