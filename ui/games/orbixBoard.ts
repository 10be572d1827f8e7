// The board's rules as the interface shows them: whose turn it is, the drop marker and the pieces
// that appear, and fall, as match records arrive.
import { fill } from '../core/i18n/phrasebook';
import type { OrbixMatch } from '../service/records';

export type Mark = 'X' | 'O';

export interface Piece {
  /** turn × 81 + cell index: a piece keeps its key while it falls */
  key: number;
  cell: number;
  mark: Mark;
}

/** It is my turn when the match names me as the one to move and nobody has won yet. */
export function isMyTurn(match: OrbixMatch, me: bigint | undefined): boolean {
  return me !== undefined && match.whoseTurn === me && match.winner === undefined;
}

/** The mark of a cell of the board text, or undefined for an empty one. */
export function markAt(board: string, cell: number): Mark | undefined {
  const character = board[cell];
  return character === 'X' || character === 'O' ? character : undefined;
}

/** The drop marker's text: the board drops one row every third turn. */
export function waveText(turn: number, template: string): string {
  return fill(template, { count: 3 - (turn % 3) });
}

/** The drop marker's height from the top of the board, in per cent. */
export function waveTop(turn: number): number {
  return (2 - ((((turn - 1) % 3) + 3) % 3)) * 33.33;
}

function piecesOfCells(match: OrbixMatch, cells: number[], offset = 0): Piece[] {
  return cells.flatMap((cell) => {
    const mark = markAt(match.board, cell);
    return mark ? [{ key: match.turn * 81 + cell + offset, cell: cell + offset, mark }] : [];
  });
}

const ALL_CELLS = [0, 1, 2, 3, 4, 5, 6, 7, 8];

/**
 * The pieces to show when `next` replaces `previous`, and whether they fall one row 500 ms later.
 * On a drop turn the new pieces appear where they were placed, above their cells on the new board.
 */
export function piecesAfter(
  previous: OrbixMatch | undefined,
  shown: Piece[],
  next: OrbixMatch,
): { pieces: Piece[]; drop: boolean } {
  if (!previous) return { pieces: piecesOfCells(next, ALL_CELLS), drop: false };
  const changed = ALL_CELLS.filter((cell) => next.board[cell] !== previous.board[cell]);
  if (next.turn < previous.turn) return { pieces: piecesOfCells(next, changed), drop: false };
  if (next.turn > previous.turn && next.turn % 3 === 1) {
    const fallen = [3, 4, 5, 6, 7, 8].filter((cell) => next.board[cell] !== previous.board[cell - 3]);
    return { pieces: [...shown, ...piecesOfCells(next, fallen, -3)], drop: true };
  }
  return { pieces: [...shown, ...piecesOfCells(next, changed)], drop: false };
}

/** Every piece one row down; those below the third row leave the board. */
export function dropPieces(pieces: Piece[]): Piece[] {
  return pieces.map((piece) => ({ ...piece, cell: piece.cell + 3 })).filter((piece) => piece.cell <= 8);
}
