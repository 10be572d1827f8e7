#pragma once

#include <cstdint>
#include <vector>

#include "games/orbix/rules.h"

// The whole game solved once by retrograde analysis. The turn only ever grows, so every position
// of turn t is valued from the positions of turn t + 1, from the turn limit back to turn 1, over
// every board (3^9) of every turn: 19,683 × 30 values of one byte.
namespace kova::games::orbix {

// A value from the side to move's view: above 0 a win (the larger, the sooner), below 0 a loss
// (the smaller, the sooner), 0 a draw with best play.
using Value = int8_t;

class Solution {
 public:
  // Solved on first use (a few milliseconds), then shared; safe from any thread.
  static const Solution& get();

  Value value(const Position& position) const;
  // The value of playing `square` (which must be empty), from the mover's view.
  Value value_of_move(const Position& position, int square) const;
  // The empty squares in order, and those among them whose value is the best.
  std::vector<int> best_moves(const Position& position) const;

 private:
  Solution();
  std::vector<Value> values_;  // [turn - 1][board index]
};

int board_index(const Board& board);
std::vector<int> empty_squares(const Board& board);

}  // namespace kova::games::orbix
