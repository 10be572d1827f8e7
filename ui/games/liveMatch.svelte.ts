// One open ORBIX match: the record the service last pushed, the pieces on the board (falling 500 ms
// after a drop turn) and a placement of mine waiting for the next record.
import type { ServiceConnection } from '../service/client';
import type { OrbixMatch } from '../service/records';
import { dropPieces, piecesAfter, type Piece } from './orbixBoard';

const DROP_DELAY_MS = 500;

export class LiveMatch {
  match = $state<OrbixMatch | undefined>();
  pieces = $state<Piece[]>([]);
  pending = $state(false);
  private readonly unsubscribe: () => void;
  private dropTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly connection: ServiceConnection,
    readonly matchId: bigint,
  ) {
    this.unsubscribe = connection.subscribe('listenForOrbixPlays', { message: (record) => this.receive(record) }, matchId);
  }

  /** Every record replaces the shown match; the pieces follow the change. */
  receive(record: OrbixMatch): void {
    if (record.id !== this.matchId) return;
    this.settleDrop();
    const { pieces, drop } = piecesAfter(this.match, this.pieces, record);
    this.pieces = pieces;
    this.match = record;
    this.pending = false;
    if (drop) this.dropTimer = setTimeout(() => this.settleDrop(), DROP_DELAY_MS);
  }

  async place(square: number): Promise<void> {
    this.pending = true;
    try {
      await this.connection.client.placePiece({ match: this.matchId, square });
    } catch (error) {
      // the placement stays pending until the next record
      console.error('Failed to place piece:', error);
    }
  }

  destroy(): void {
    if (this.dropTimer !== undefined) clearTimeout(this.dropTimer);
    this.unsubscribe();
  }

  /** A drop that is still due happens now, before anything else changes the board. */
  private settleDrop(): void {
    if (this.dropTimer === undefined) return;
    clearTimeout(this.dropTimer);
    this.dropTimer = undefined;
    this.pieces = dropPieces(this.pieces);
  }
}
