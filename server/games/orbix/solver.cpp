/*
 * Values every board on every turn in one table and answers move questions from it. The
 * constructor fills the table from the last turn back to the first; afterwards value is a lookup,
 * and value_of_move plays one move and looks up the result. Values belong to the side to move, so
 * the sign flips when the turn passes.
 */
#include "games/orbix/solver.h"

#include <algorithm>

namespace kova::games::orbix {
namespace {

constexpr int kBoards = 19683;  // 3^9

// The value of a win on `turn` for the one who makes it: sooner wins are worth more.
constexpr Value win_on(int turn) { return static_cast<Value>(kTurnLimit + 1 - turn + 1); }

Board board_of(int index) {
  Board board{};
  for (int square = 0; square < 9; ++square, index /= 3) board[square] = static_cast<Cell>(index % 3);
  return board;
}

}  // namespace

// Reads the board as a base-3 number with square 0 as the lowest digit, the inverse of board_of: X
// on 0 and O on 1 give 1 + 2 * 3 = 7.
int board_index(const Board& board) {
  int index = 0;
  for (int square = 8; square >= 0; --square) index = index * 3 + static_cast<int>(board[square]);
  return index;
}

std::vector<int> empty_squares(const Board& board) {
  std::vector<int> squares;
  for (int square = 0; square < 9; ++square) {
    if (board[square] == Cell::empty) squares.push_back(square);
  }
  return squares;
}

const Solution& Solution::get() {
  static const Solution solution;
  return solution;
}

Solution::Solution() : values_(static_cast<size_t>(kTurnLimit) * kBoards) {
  // The order matters: value_of_move reads entries of turn + 1, which must already be filled.
  for (int turn = kTurnLimit; turn >= 1; --turn) {
    for (int index = 0; index < kBoards; ++index) {
      const Position position{board_of(index), turn};
      Value best = -win_on(1);
      bool any = false;
      for (int square : empty_squares(position.board)) {
        best = any ? std::max(best, value_of_move(position, square)) : value_of_move(position, square);
        any = true;
      }
      // A full board has no move to value and is stored as 0.
      values_[static_cast<size_t>(turn - 1) * kBoards + index] = any ? best : 0;
    }
  }
}

Value Solution::value(const Position& position) const {
  return values_[static_cast<size_t>(position.turn - 1) * kBoards + board_index(position.board)];
}

Value Solution::value_of_move(const Position& position, int square) const {
  const Played played = std::get<Played>(play(position, square));
  if (played.result == Result::draw) return 0;
  // play only looks for the mover's line, so a finished match that is no draw is the mover's win:
  // 27 on turn 5, 25 on turn 7.
  if (played.result != Result::playing) return win_on(position.turn);
  return static_cast<Value>(-value(played.position));
}

std::vector<int> Solution::best_moves(const Position& position) const {
  const Value best = value(position);
  std::vector<int> moves;
  for (int square : empty_squares(position.board)) {
    // Exact equality leaves out slower wins when a quicker one exists.
    if (value_of_move(position, square) == best) moves.push_back(square);
  }
  return moves;
}

}  // namespace kova::games::orbix
