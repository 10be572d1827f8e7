// What the editor can write: paragraphs, line breaks, bold, italic, underline, strike-through,
// inline code, code blocks, quotes, headings, lists with their keys, rules, links, coloured text
// (on styled text and on list items), drop and gap cursors and a trailing empty paragraph; undo
// keeps 100 steps and starts a new step after 500 ms of pause (Mod-z, Shift-Mod-z, Mod-y).
import type { Extensions } from '@tiptap/core';
import { Color } from '@tiptap/extension-color';
import { TextStyle } from '@tiptap/extension-text-style';
import { StarterKit } from '@tiptap/starter-kit';
import { EnterKey, SuggestionKeys } from './editorKeys';
import { MentionHighlight, type HighlightSource } from './mentionHighlight';
import type { MentionSuggestions } from './mentionSuggestions.svelte';

export interface ExtensionOptions {
  onEnter: () => void;
  suggestions: MentionSuggestions;
  highlight: HighlightSource;
}

export function editorExtensions({ onEnter, suggestions, highlight }: ExtensionOptions): Extensions {
  return [
    StarterKit.configure({
      undoRedo: { depth: 100, newGroupDelay: 500 },
      // a click in the editor places the cursor; links open from the sent message
      link: { openOnClick: false },
    }),
    TextStyle,
    Color.configure({ types: ['textStyle', 'listItem'] }),
    EnterKey.configure({ onEnter }),
    SuggestionKeys.configure({ suggestions }),
    MentionHighlight.configure({ source: highlight }),
  ];
}
