/*
 * Applies the rules of a match and converts boards to and from text. play works on a copy, so the
 * caller's position stays unchanged, and runs its steps in a fixed order: refuse, place, test for
 * a win, drop, test for the limit, advance the turn.
 */
#include "games/orbix/rules.h"

namespace kova::games::orbix {
namespace {

constexpr std::array<std::array<int, 3>, 8> kLines{{
    {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6},
}};

char cell_char(Cell cell) {
  switch (cell) {
    case Cell::x: return 'X';
    case Cell::o: return 'O';
    default: return '-';
  }
}

}  // namespace

Position start_position() { return Position{}; }

bool has_line(const Board& board, Cell piece) {
  for (const auto& line : kLines) {
    if (board[line[0]] == piece && board[line[1]] == piece && board[line[2]] == piece) return true;
  }
  return false;
}

Board dropped(const Board& board) {
  Board next{};
  // Square 3 takes square 0 and so on; squares 6 to 8 are not copied anywhere, and the top row
  // keeps the empty cells of the fresh board.
  for (int square = 3; square < 9; ++square) next[square] = board[square - 3];
  return next;
}

std::variant<Played, MoveError> play(const Position& position, int square, Result current) {
  if (current != Result::playing) return MoveError::finished;
  if (square < 0 || square > 8) return MoveError::square_outside;
  if (position.board[square] != Cell::empty) return MoveError::occupied;
  Played out{position, Result::playing};
  const Cell mover = position.mover();
  out.position.board[square] = mover;
  // Tested before the drop, so a line in the bottom row still counts. A winning result keeps the
  // undropped board and the turn on which it was won.
  if (has_line(out.position.board, mover)) {
    out.result = mover == Cell::x ? Result::x_won : Result::o_won;
    return out;
  }
  if (position.turn % kDropEvery == 0) out.position.board = dropped(out.position.board);
  // The turn is still that of the move just made, so move 30 can win before this makes it a draw.
  if (position.turn >= kTurnLimit) {
    out.result = Result::draw;
    return out;
  }
  out.position.turn = position.turn + 1;
  return out;
}

// Turns 1, 2, 3 and 4 give 0, 1, 2 and 0.
int moves_since_drop(int turn) { return (turn - 1) % kDropEvery; }

std::string board_text(const Position& position) {
  std::string text;
  for (Cell cell : position.board) text += cell_char(cell);
  text += static_cast<char>('0' + moves_since_drop(position.turn));
  return text;
}

std::optional<Board> parse_board(std::string_view text) {
  // The digit must be in range but is then discarded, so the caller has to supply the turn.
  if (text.size() != 10 || text[9] < '0' || text[9] > '2') return std::nullopt;
  Board board{};
  for (int square = 0; square < 9; ++square) {
    switch (text[square]) {
      case 'X': board[square] = Cell::x; break;
      case 'O': board[square] = Cell::o; break;
      case '-': board[square] = Cell::empty; break;
      default: return std::nullopt;
    }
  }
  return board;
}

}  // namespace kova::games::orbix
