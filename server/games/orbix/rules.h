#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// ORBIX: tic-tac-toe on a 3 × 3 board that drops one row every third turn.
//
// - X moves on odd turns, O on even turns; turn 1 is the first move.
// - A move places the mover's piece on an empty square 0–8 (rows of three from the top left).
// - Three of the mover's pieces in a row, column or diagonal right after the move win the match.
// - After the move of every third turn (3, 6, 9 …) that did not win, the board drops: every piece
//   moves one row down, the bottom row leaves the board and the top row is empty. A drop keeps
//   rows whole and moves them down together, so it cannot make a line (a column or diagonal needs
//   the emptied top row); the win is therefore decided right after the move.
// - A match that nobody has won after kTurnLimit moves is a draw. Drops make positions repeat, so
//   without the limit a match could go on for ever.
// - A drop always leaves the top row empty and only three moves come before the next one, so a
//   player always has an empty square to play.
namespace kova::games::orbix {

enum class Cell : uint8_t { empty = 0, x = 1, o = 2 };

inline constexpr int kTurnLimit = 30;
inline constexpr int kDropEvery = 3;

using Board = std::array<Cell, 9>;

// A match in progress: the board and the turn about to be played.
struct Position {
  Board board{};
  int turn = 1;

  Cell mover() const { return turn % 2 == 1 ? Cell::x : Cell::o; }
  bool operator==(const Position&) const = default;
};

enum class Result { playing, x_won, o_won, draw };

struct Played {
  Position position;  // after the move and, on a drop turn, the drop
  Result result = Result::playing;
};

enum class MoveError { square_outside, occupied, finished };

// The position of a new match.
Position start_position();
bool has_line(const Board& board, Cell piece);
Board dropped(const Board& board);
// The move of `square` by the side to move. A finished position refuses every move.
std::variant<Played, MoveError> play(const Position& position, int square, Result current = Result::playing);

// The board as ten characters: the nine squares ("X", "O" or "-") and a digit 0–2, the number of
// moves made since the last drop (so 2 means the next move drops the board).
std::string board_text(const Position& position);
// Reads the nine squares of a board text (the digit is derived from the turn, so it is not read).
std::optional<Board> parse_board(std::string_view text);
// Moves made since the last drop, before the move of `turn`.
int moves_since_drop(int turn);

}  // namespace kova::games::orbix
