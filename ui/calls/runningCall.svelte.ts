// Whether a call runs in one chat or group, kept current from the shared call-event stream: the chat
// header offers to join it while it runs.
import type { ServiceConnection } from '../service/client';
import type { CallEvent } from '../service/records';
import type { CallType } from './callTypes';

export interface RunningCallDependencies {
  callType: CallType;
  referenceId: bigint;
  connection: Pick<ServiceConnection, 'client' | 'subscribe'>;
  /** a call of this chat or group has ended (the view in it closes) */
  onended?: (callId: bigint) => void;
}

export class RunningCall {
  /** the running call's id, or undefined while none runs */
  callId = $state<bigint>();

  private unsubscribe: (() => void) | undefined;
  private destroyed = false;
  /** bumped by every event, so a list fetched before it cannot undo it */
  private version = 0;

  constructor(private readonly deps: RunningCallDependencies) {}

  start(): void {
    this.unsubscribe = this.deps.connection.subscribe('listenForCallEvents', {
      message: (event) => this.apply(event),
      // whatever started or ended while the stream was down or not yet accepted
      reconnected: () => void this.load(),
      ready: () => void this.load(),
    });
    void this.load();
  }

  destroy(): void {
    this.destroyed = true;
    this.unsubscribe?.();
  }

  private apply(event: CallEvent): void {
    if (event.callType !== this.deps.callType || event.referenceId !== this.deps.referenceId) return;
    if (event.callId === undefined) return;
    this.version++;
    if (event.type !== 'ended') {
      this.callId = event.callId;
      return;
    }
    if (this.callId === event.callId) this.callId = undefined;
    this.deps.onended?.(event.callId);
  }

  private async load(): Promise<void> {
    const version = this.version;
    try {
      const calls = await this.deps.connection.client.listActiveCalls({
        callType: this.deps.callType,
        referenceId: this.deps.referenceId,
      });
      if (this.destroyed || version !== this.version) return;
      this.callId = calls[0]?.id;
    } catch (error) {
      console.error('Failed to load running call:', error);
    }
  }
}
