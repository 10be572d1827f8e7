// The toast list of the overlay window: at most five toasts, each living five seconds. Once the
// list is empty the window is hidden half a second later, unless a toast arrived meanwhile.
import { chatPath, idFromDigits } from '../../core/paths';

/**
 * One toast as the host sends it in a "new-toast" event: snake_case, as event payloads are keyed
 * (the `show_themed_toast` command that causes it takes the camelCase `ThemedToast`). Both shapes
 * are declared in tests/vectors/host_contract.json.
 */
export interface OverlayToast {
  /** "<chat id>-<message id>" */
  id: string;
  sender_name: string;
  sender_avatar: string | null;
  content: string;
  chat_id: string;
}

const MAX_TOASTS = 5;
const LIFETIME_MS = 5000;
const HIDE_DELAY_MS = 500;

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The toast an event payload describes, or undefined when it has no id to remove it by. */
export function overlayToastOf(payload: unknown): OverlayToast | undefined {
  if (typeof payload !== 'object' || payload === null) return undefined;
  const fields = payload as Record<string, unknown>;
  if (typeof fields.id !== 'string' || fields.id === '') return undefined;
  return {
    id: fields.id,
    sender_name: text(fields.sender_name),
    sender_avatar: text(fields.sender_avatar) || null,
    content: text(fields.content),
    chat_id: text(fields.chat_id),
  };
}

/** The application path of the toast's chat, or undefined when its chat id is not a 64-bit id in decimal. */
export function chatPathOf(toast: OverlayToast): string | undefined {
  if (!/^\d{1,19}$/.test(toast.chat_id)) return undefined;
  const chatId = idFromDigits(toast.chat_id);
  return chatId === undefined ? undefined : chatPath(chatId);
}

export class OverlayToasts {
  toasts = $state<OverlayToast[]>([]);

  private readonly lifetimes = new Map<string, ReturnType<typeof setTimeout>>();
  private pendingHide: ReturnType<typeof setTimeout> | undefined;

  /** `hide` asks the host to hide the overlay window. */
  constructor(private readonly hide: () => void) {}

  /** Appends a toast, dropping the oldest beyond five; a repeated id replaces its toast and lifetime. */
  add(toast: OverlayToast): void {
    const others = this.toasts.filter((existing) => existing.id !== toast.id);
    const kept = others.slice(-(MAX_TOASTS - 1));
    for (const gone of this.toasts) {
      if (!kept.includes(gone)) this.endLifetime(gone.id);
    }
    this.toasts = [...kept, toast];
    this.lifetimes.set(
      toast.id,
      setTimeout(() => this.remove(toast.id), LIFETIME_MS),
    );
  }

  /** Its timer or its dismiss button; the last one out schedules the hide. */
  remove(id: string): void {
    this.endLifetime(id);
    const before = this.toasts.length;
    this.toasts = this.toasts.filter((toast) => toast.id !== id);
    if (this.toasts.length < before && this.toasts.length === 0) this.scheduleHide();
  }

  /** A click on a toast hides the window at once; the toasts stay until their own timers end. */
  click(): void {
    this.hide();
  }

  destroy(): void {
    for (const timer of this.lifetimes.values()) clearTimeout(timer);
    this.lifetimes.clear();
    clearTimeout(this.pendingHide);
  }

  private endLifetime(id: string): void {
    clearTimeout(this.lifetimes.get(id));
    this.lifetimes.delete(id);
  }

  /** The decision is taken when the timer fires, from the list as it is then. */
  private scheduleHide(): void {
    clearTimeout(this.pendingHide);
    this.pendingHide = setTimeout(() => {
      this.pendingHide = undefined;
      if (this.toasts.length === 0) this.hide();
    }, HIDE_DELAY_MS);
  }
}
