// For the composer's tests: the editor's view found in the page, typing and key presses as a
// person makes them (the key goes down first; a key nothing took then puts its character in the
// document, as the browser's input would), and a fake service answering the suggestion routes.
import type { Editor } from '@tiptap/core';
import type { EditorView } from '@tiptap/pm/view';
import { decode, encode } from '../service/msgpack';
import { testApp } from '../core/testContext';
import type { AppContext } from '../core/appContext';

export function editorOf(root: ParentNode = document): Editor {
  const dom = root.querySelector('.ProseMirror') as (HTMLElement & { editor?: Editor }) | null;
  if (!dom?.editor) throw new Error('no editor on the page');
  return dom.editor;
}

export function viewOf(root: ParentNode = document): EditorView {
  return editorOf(root).view;
}

/** Presses one key; returns whether something took it. */
export function press(view: EditorView, key: string, modifiers: { shiftKey?: boolean; ctrlKey?: boolean } = {}): boolean {
  return !view.dom.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifiers }));
}

export function type(view: EditorView, text: string): void {
  for (const character of text) {
    if (press(view, character)) continue;
    const { from, to } = view.state.selection;
    const handled = view.someProp('handleTextInput', (handle) => handle(view, from, to, character, () => view.state.tr));
    if (!handled) view.dispatch(view.state.tr.insertText(character, from, to));
  }
}

export interface FakeService {
  app: AppContext;
  /** the suggestion requests made: route path and prefix */
  asked: { path: string; prefix: string }[];
  /** the answer of a route: the records, an HTTP status to fail with, or records to come later */
  answers: Record<string, unknown | number | (() => Promise<unknown>)>;
}

export function fakeService(answers: FakeService['answers'] = {}): FakeService {
  const service: FakeService = { app: undefined as never, asked: [], answers };
  service.app = testApp({
    fetch: async (input, init) => {
      const path = new URL(input).pathname;
      service.asked.push({ path, prefix: (decode(init.body as Uint8Array) as { prefix: string }).prefix });
      const answer = service.answers[path] ?? [];
      if (typeof answer === 'number') return new Response(null, { status: answer, statusText: 'Service Unavailable' });
      const records = typeof answer === 'function' ? await answer() : answer;
      return new Response(new Uint8Array(encode(records)), { status: 200 });
    },
  });
  return service;
}
