import { describe, expect, it } from 'vitest';
import type { OrbixMatch } from '../service/records';
import { dropPieces, isMyTurn, piecesAfter, waveText, waveTop } from './orbixBoard';

function match(board: string, turn: number, extra: Partial<OrbixMatch> = {}): OrbixMatch {
  return { id: 1n, X: 10n, O: 20n, board, turn, created: new Date(0), whoseTurn: turn % 2 ? 10n : 20n, ...extra };
}

describe('the drop marker', () => {
  it.each([
    [1, 'drop in 2', 66.66],
    [2, 'drop in 1', 33.33],
    [3, 'drop in 3', 0],
    [4, 'drop in 2', 66.66],
    [30, 'drop in 3', 0],
  ])('turn %i reads "%s" at %f %% from the top', (turn, text, top) => {
    expect(waveText(turn, 'drop in {count}')).toBe(text);
    expect(waveTop(turn)).toBeCloseTo(top, 2);
  });
});

describe('whose turn', () => {
  it('follows the match, so a watcher or a finished match enables nothing', () => {
    expect(isMyTurn(match('---------0', 1), 10n)).toBe(true);
    expect(isMyTurn(match('---------0', 1), 20n)).toBe(false);
    expect(isMyTurn(match('---------0', 1), 99n)).toBe(false);
    expect(isMyTurn(match('---------0', 1), undefined)).toBe(false);
    expect(isMyTurn(match('O--XXX---1', 5, { whoseTurn: undefined, winner: 10n }), 10n)).toBe(false);
  });
});

describe('pieces across records', () => {
  it('puts every occupied cell on the board for the first record', () => {
    const { pieces, drop } = piecesAfter(undefined, [], match('X---O----2', 3));
    expect(pieces).toEqual([
      { key: 3 * 81 + 0, cell: 0, mark: 'X' },
      { key: 3 * 81 + 4, cell: 4, mark: 'O' },
    ]);
    expect(drop).toBe(false);
  });

  it('adds the changed cell on an ordinary turn and keeps the shown pieces', () => {
    const first = piecesAfter(undefined, [], match('X--------1', 2));
    const next = piecesAfter(match('X--------1', 2), first.pieces, match('X---O----2', 3));
    expect(next.pieces.map((piece) => [piece.key, piece.cell, piece.mark])).toEqual([
      [2 * 81 + 0, 0, 'X'],
      [3 * 81 + 4, 4, 'O'],
    ]);
    expect(next.drop).toBe(false);
  });

  it('shows the third move where it was played, then drops everything one row', () => {
    const before = match('X---O----2', 3);
    const shown = piecesAfter(undefined, [], before).pieces;
    // X plays 8; the record after the drop holds X on 3, O on 7 and X's 8 has left the board
    const after = piecesAfter(before, shown, match('---X---O-0', 4));
    expect(after.drop).toBe(true);
    expect(after.pieces).toEqual(shown);
    expect(dropPieces(after.pieces).map((piece) => [piece.key, piece.cell])).toEqual([
      [3 * 81 + 0, 3],
      [3 * 81 + 4, 7],
    ]);
  });

  it('adds the new piece of a drop turn above its cell so it lands there', () => {
    const before = match('X---O----2', 3);
    // X plays 2: after the drop it sits on 5
    const after = piecesAfter(before, [], match('---X-X-O-0', 4));
    expect(after.pieces).toEqual([{ key: 4 * 81 + 2, cell: 2, mark: 'X' }]);
    expect(dropPieces(after.pieces)[0].cell).toBe(5);
  });

  it('starts over from the changed cells when the turn goes back', () => {
    const shown = piecesAfter(undefined, [], match('XO-------2', 3)).pieces;
    const { pieces } = piecesAfter(match('XO-------2', 3), shown, match('X--------1', 2));
    expect(pieces).toEqual([]);
  });
});
