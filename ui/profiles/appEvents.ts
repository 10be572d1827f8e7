// The application's small publish/subscribe bus: named events with one payload each. Anything
// may raise them (a name in a chat row, an avatar on a post, a level badge); the single profile
// popover listens. A raise without a payload closes what the event opens.
export interface AppEvents {
  showProfilePopover: { anchor: HTMLElement; userId?: bigint } | undefined;
  showLevelPopover: { anchor: HTMLElement; points: bigint } | undefined;
}

type Handler<Name extends keyof AppEvents> = (payload: AppEvents[Name]) => void;

class AppEventBus {
  private readonly handlers = new Map<keyof AppEvents, Set<Handler<any>>>();

  /** Listens to an event; the returned function stops listening. */
  on<Name extends keyof AppEvents>(name: Name, handler: Handler<Name>): () => void {
    const set = this.handlers.get(name) ?? new Set();
    this.handlers.set(name, set);
    set.add(handler);
    return () => set.delete(handler);
  }

  emit<Name extends keyof AppEvents>(name: Name, payload: AppEvents[Name]): void {
    for (const handler of this.handlers.get(name) ?? []) handler(payload);
  }
}

export const appEvents = new AppEventBus();

/** Opens the profile card of a user (the signed-in user when none is named) at an element. */
export function showProfilePopover(anchor: HTMLElement, userId?: bigint): void {
  appEvents.emit('showProfilePopover', { anchor, userId });
}
