// The composer's state: the editor's markup, the attachments, and the editor generation (raising
// it builds a fresh editor from `initial`). Sending, saving an edit, cancelling an edit and the
// end of an edit all leave a fresh, empty editor that takes the focus on the next turn, so the
// text of an edit can never go out as a new message. The draft the owner keeps is the text of a
// new message: edits are not reported as drafts.
import type { Message } from '../service/records';
import { isBlank } from './plainText';

export interface ComposerOutputs {
  onSend?: (content: string, attachments: bigint[], replyToId: bigint | undefined) => void;
  onSaveEdit?: (messageId: bigint, content: string) => void;
  onCancelReply?: () => void;
  onCancelEdit?: () => void;
  ondraft?: (markup: string) => void;
}

export interface ComposerInputs extends ComposerOutputs {
  replyingTo?: Message | null;
}

export class ComposerState {
  text = $state('');
  attachments = $state<bigint[]>([]);
  generation = $state(0);
  /** the markup the next editor starts with */
  initial = $state('');
  /** the message being edited; ends with a save or a cancel even before the owner clears its target */
  editing = $state<Message | undefined>(undefined);
  readonly canSend = $derived(!isBlank(this.text));
  /** the id of the owner's edit target last seen */
  private followed: bigint | undefined;
  private focusTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    draft: string,
    private readonly inputs: () => ComposerInputs,
    private readonly focusEditor: () => void,
  ) {
    this.text = draft;
    this.initial = draft;
  }

  /** The editor's markup changed. */
  input(markup: string): void {
    this.text = markup;
    if (!this.editing) this.inputs().ondraft?.(markup);
  }

  submit(): void {
    if (!this.canSend) return;
    const { replyingTo, onSend, onSaveEdit } = this.inputs();
    const text = this.text;
    if (this.editing) onSaveEdit?.(this.editing.id, text);
    else onSend?.(text, [...this.attachments], replyingTo?.id);
    this.editing = undefined;
    this.rebuild('');
  }

  cancelReply(): void {
    this.inputs().onCancelReply?.();
  }

  cancelEdit(): void {
    this.editing = undefined;
    this.rebuild('');
    this.inputs().onCancelEdit?.();
  }

  /** Follows the owner's edit target: a new target takes over the editor, a vanished one clears it. */
  followEditTarget(message: Message | null | undefined): void {
    const id = message?.id;
    if (id === this.followed) return;
    this.followed = id;
    if (message) {
      this.editing = message;
      this.rebuild(message.content);
    } else if (this.editing) {
      this.editing = undefined;
      this.rebuild('');
    }
  }

  destroy(): void {
    clearTimeout(this.focusTimer);
  }

  private rebuild(content: string): void {
    this.text = content;
    this.initial = content;
    this.attachments = [];
    this.generation += 1;
    this.inputs().ondraft?.(this.editing ? '' : content);
    clearTimeout(this.focusTimer);
    // the new editor exists once this turn's updates are done
    this.focusTimer = setTimeout(() => this.focusEditor(), 0);
  }
}
