// Live highlighting of mentions and hashtags as ProseMirror decorations: they are drawn over the
// text and never become part of the document, so the markup handed to the owner has none of them.
// Each highlighted stretch has spell checking off. The marks depend on the suggestion list and on
// the users the entity cache holds; the owner dispatches a transaction carrying HIGHLIGHT_REFRESH
// when those change.
import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { LOOKBACK, mentionAtEnd, mentionsIn } from './mentionMatch';

export interface HighlightSource {
  /** the suggestion list is open or loading */
  listActive(): boolean;
  /** a completed search for the current query found nothing */
  searchedEmpty(): boolean;
  isKnownUser(username: string): boolean;
}

export const HIGHLIGHT_REFRESH = new PluginKey<DecorationSet>('mentionHighlight');

/** A finished user mention still counts as being typed while the cursor is this close to its end. */
const NEAR_END = 2;

/** Inline leaves (line breaks) read as one character that no mention contains. */
const LEAF = '\ufffc';

function mark(from: number, to: number, name: string): Decoration {
  return Decoration.inline(from, to, { class: name, spellcheck: 'false' });
}

/** The text before an empty selection in its block (at most `length` characters) and the one character in front of it. */
export function textBeforeCursor(state: EditorState, length: number): { text: string; before: string; cursor: number } | undefined {
  const { $head, empty } = state.selection;
  if (!empty || !$head.parent.isTextblock) return undefined;
  const end = $head.parentOffset;
  const start = Math.max(0, end - length);
  const read = (from: number, to: number) => $head.parent.textBetween(from, to, undefined, LEAF);
  return { text: read(start, end), before: read(Math.max(0, start - 1), start), cursor: $head.pos };
}

/** The mention being typed before the cursor, as a decoration, when the suggestion state calls for one. */
function typedMention(state: EditorState, source: HighlightSource): Decoration | undefined {
  const typed = textBeforeCursor(state, LOOKBACK);
  const match = typed && mentionAtEnd(typed.text, typed.before);
  if (!typed || !match) return undefined;
  const from = typed.cursor - (typed.text.length - match.index);
  if (source.listActive()) return mark(from, typed.cursor, 'mention-in-progress');
  if (match.query !== '' && source.searchedEmpty()) return mark(from, typed.cursor, 'mention-incomplete');
  return undefined;
}

function blockMarks(block: ProseMirrorNode, offset: number, head: number, typed: Decoration | undefined, source: HighlightSource): Decoration[] {
  const marks: Decoration[] = [];
  const text = block.textBetween(0, block.content.size, undefined, LEAF);
  for (const found of mentionsIn(text)) {
    const from = offset + found.from;
    const to = offset + found.to;
    // the mention under the open list is drawn by the typing rule
    if (typed && from === typed.from && head >= from && head <= to) continue;
    if (found.kind === 'hashtag') marks.push(mark(from, to, 'hashtag'));
    else if (found.kind === 'other') marks.push(mark(from, to, 'username'));
    else if (source.isKnownUser(found.name) || Math.abs(head - to) <= NEAR_END) marks.push(mark(from, to, 'username'));
    else marks.push(mark(from, to, 'mention-incomplete'));
  }
  return marks;
}

export function highlightDecorations(state: EditorState, source: HighlightSource): DecorationSet {
  const typed = typedMention(state, source);
  const head = state.selection.head;
  const marks: Decoration[] = typed ? [typed] : [];
  state.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    // code is shown as written
    if (!node.type.spec.code) marks.push(...blockMarks(node, pos + 1, head, typed, source));
    return false;
  });
  return DecorationSet.create(state.doc, marks);
}

export const MentionHighlight = Extension.create<{ source: HighlightSource | undefined }>({
  name: 'mentionHighlight',

  addOptions() {
    return { source: undefined };
  },

  addProseMirrorPlugins() {
    const source = this.options.source;
    if (!source) return [];
    return [
      new Plugin<DecorationSet>({
        key: HIGHLIGHT_REFRESH,
        state: {
          init: (_config, state) => highlightDecorations(state, source),
          apply: (tr, previous, _old, state) =>
            tr.docChanged || tr.selectionSet || tr.getMeta(HIGHLIGHT_REFRESH) ? highlightDecorations(state, source) : previous,
        },
        props: {
          decorations: (state) => HIGHLIGHT_REFRESH.getState(state),
        },
      }),
    ];
  },
});
