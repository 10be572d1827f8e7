import { fireEvent, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithApp } from '../core/testContext';
import type { Message, User } from '../service/records';
import MessageComposer from './MessageComposer.svelte';
import type { ComposerOutputs } from './composerState.svelte';
import { fakeService, press, type, viewOf } from './testEditor';

const message = (id: bigint, content: string) => ({ id, chat: 1n, author: 5n, content, created: new Date() }) as Message;
const bob = { id: 5n, username: 'bob' } as User;

function fakeOutputs() {
  return {
    onSend: vi.fn<Required<ComposerOutputs>['onSend']>(),
    onSaveEdit: vi.fn<Required<ComposerOutputs>['onSaveEdit']>(),
    onCancelReply: vi.fn<() => void>(),
    onCancelEdit: vi.fn<() => void>(),
    ondraft: vi.fn<(markup: string) => void>(),
  };
}

let outputs: ReturnType<typeof fakeOutputs>;

beforeEach(() => {
  outputs = fakeOutputs();
});

function mount(props: { replyingTo?: Message; replyAuthor?: User; editingMessage?: Message; draft?: string } = {}) {
  const rendered = renderWithApp(MessageComposer, { ...outputs, ...props }, fakeService().app);
  return { ...rendered, view: () => viewOf() };
}

const sendButton = () => screen.getByRole('button', { name: 'Send message' }) as HTMLButtonElement;
const editorText = () => viewOf().dom.textContent;

async function enter() {
  press(viewOf(), 'Enter');
  await tick();
}

/** The editor after a send or an edit is a new one, empty and focused. */
async function expectFreshFocusedEditor(before: HTMLElement) {
  await vi.waitFor(() => expect(document.activeElement).toBe(viewOf().dom));
  expect(viewOf().dom).not.toBe(before);
  expect(editorText()).toBe('');
}

describe('MessageComposer sending', () => {
  it.each([
    ['nothing', ''],
    ['spaces', '<p>    </p>'],
    ['empty paragraphs', '<p></p><p></p><p></p>'],
    ['line breaks and non-breaking spaces', '<p><br>&nbsp;<br></p>'],
  ])('cannot send %s', async (_case, draft) => {
    mount({ draft });
    expect(sendButton().disabled).toBe(true);
    await enter();
    await fireEvent.submit(sendButton().form!);
    expect(outputs.onSend).not.toHaveBeenCalled();
  });

  it('sends on Enter, then starts over with an empty, focused editor', async () => {
    const { view } = mount();
    type(view(), 'hello');
    press(view(), 'Enter', { shiftKey: true });
    type(view(), 'world');
    await tick();
    expect(sendButton().disabled).toBe(false);
    const before = view().dom;
    await enter();
    expect(outputs.onSend).toHaveBeenCalledWith('<p>hello<br>world</p>', [], undefined);
    expect(outputs.ondraft).toHaveBeenLastCalledWith('');
    await expectFreshFocusedEditor(before);
    expect(sendButton().disabled).toBe(true);
  });

  it('sends with the button, answering the message it replies to', async () => {
    const { view } = mount({ replyingTo: message(40n, '<p>question</p>'), replyAuthor: bob });
    expect(screen.getByText(/Replying to/).textContent).toBe('Replying to bob');
    type(view(), 'answer');
    await tick();
    await fireEvent.click(sendButton());
    expect(outputs.onSend).toHaveBeenCalledWith('<p>answer</p>', [], 40n);
  });

  it('names an unknown author "user" and cancels the reply without touching the text', async () => {
    const { view } = mount({ replyingTo: message(40n, '<p>q</p>') });
    expect(screen.getByText(/Replying to/).textContent).toBe('Replying to user');
    type(view(), 'kept');
    await fireEvent.click(screen.getByRole('button', { name: 'Cancel reply' }));
    expect(outputs.onCancelReply).toHaveBeenCalledTimes(1);
    expect(editorText()).toBe('kept');
  });

  it('shows the attach button', () => {
    mount();
    expect(screen.getByRole('button', { name: 'Attach image' })).toBeTruthy();
  });

  it('does not send while Enter picks from the suggestion list', async () => {
    vi.useFakeTimers();
    try {
      const app = fakeService({ '/suggest-users': [{ id: 7n, username: 'alice' }] }).app;
      renderWithApp(MessageComposer, outputs, app);
      type(viewOf(), 'hi @ali');
      await vi.advanceTimersByTimeAsync(500);
      await vi.waitFor(() => expect(screen.queryAllByRole('option')).toHaveLength(1));
      await enter();
      expect(outputs.onSend).not.toHaveBeenCalled();
      expect(editorText()).toBe('hi @alice ');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('MessageComposer editing', () => {
  it('puts the message in the editor and saves an edit, not a new message', async () => {
    const { view, rerender } = mount({ draft: '<p>half typed</p>' });
    await rerender({ editingMessage: message(12n, '<p>old <em>text</em></p>') });
    expect(screen.getByText('Editing message')).toBeTruthy();
    await vi.waitFor(() => expect(document.activeElement).toBe(view().dom));
    expect(view().dom.innerHTML).toBe('<p>old <em>text</em></p>');
    type(view(), ' fixed');
    const before = view().dom;
    await enter();
    expect(outputs.onSaveEdit).toHaveBeenCalledWith(12n, '<p>old <em>text fixed</em></p>');
    expect(outputs.onSend).not.toHaveBeenCalled();
    await expectFreshFocusedEditor(before);
    // the edit was never the chat's draft
    expect(outputs.ondraft.mock.calls.flat()).not.toContain('<p>old <em>text fixed</em></p>');
  });

  it('clears the editor when the edit is cancelled, so Enter cannot send the old text', async () => {
    const { view, rerender } = mount();
    await rerender({ editingMessage: message(12n, '<p>old text</p>') });
    const before = view().dom;
    await fireEvent.click(screen.getByRole('button', { name: 'Cancel edit' }));
    expect(outputs.onCancelEdit).toHaveBeenCalledTimes(1);
    await expectFreshFocusedEditor(before);
    // the chat view clears its target a moment later; nothing comes back
    await rerender({ editingMessage: undefined });
    await enter();
    expect(outputs.onSend).not.toHaveBeenCalled();
    expect(outputs.onSaveEdit).not.toHaveBeenCalled();
    expect(sendButton().disabled).toBe(true);
  });

  it('clears the editor when the owner ends the edit, as when Reply is chosen instead', async () => {
    const { rerender } = mount();
    await rerender({ editingMessage: message(12n, '<p>old text</p>') });
    await rerender({ editingMessage: undefined, replyingTo: message(13n, '<p>other</p>') });
    expect(editorText()).toBe('');
    expect(screen.queryByText('Editing message')).toBeNull();
    expect(screen.getByText(/Replying to/)).toBeTruthy();
  });

  it('treats the message as edited once saved, even before the owner clears its target', async () => {
    const { view, rerender } = mount();
    await rerender({ editingMessage: message(12n, '<p>old</p>') });
    await enter();
    expect(outputs.onSaveEdit).toHaveBeenCalledTimes(1);
    await vi.waitFor(() => expect(document.activeElement).toBe(view().dom));
    type(view(), 'next');
    await enter();
    expect(outputs.onSaveEdit).toHaveBeenCalledTimes(1);
    expect(outputs.onSend).toHaveBeenCalledWith('<p>next</p>', [], undefined);
  });
});

describe('MessageComposer drafts', () => {
  it('starts with the draft and reports every change of it', async () => {
    const { view } = mount({ draft: '<p>draft <strong>text</strong></p>' });
    expect(view().dom.innerHTML).toBe('<p>draft <strong>text</strong></p>');
    expect(sendButton().disabled).toBe(false);
    type(view(), 'a ');
    expect(outputs.ondraft).toHaveBeenLastCalledWith('<p>a draft <strong>text</strong></p>');
    await enter();
    expect(outputs.onSend).toHaveBeenCalledWith('<p>a draft <strong>text</strong></p>', [], undefined);
    expect(outputs.ondraft).toHaveBeenLastCalledWith('');
  });
});
