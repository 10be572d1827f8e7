// The hard opponent's move time with the solved game kept: the solve once, then moves from every
// position of a few thousand random games. Prints p50 and p99 last.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "games/orbix/computer_player.h"
#include "games/orbix/solver.h"

namespace orbix = kova::games::orbix;
using Clock = std::chrono::steady_clock;

int main() {
  const auto solve_start = Clock::now();
  orbix::Solution::get();
  const double solve_ms = std::chrono::duration<double, std::milli>(Clock::now() - solve_start).count();

  std::mt19937 random(7);
  std::vector<double> micros;
  for (int game = 0; game < 5000; ++game) {
    auto position = orbix::start_position();
    auto result = orbix::Result::playing;
    while (result == orbix::Result::playing) {
      const auto started = Clock::now();
      const auto move = orbix::choose_move(position, orbix::Strength::hard, random);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
      // the other side plays at random, so the games visit many positions
      const auto empty = orbix::empty_squares(position.board);
      const int square = position.mover() == orbix::Cell::x ? move.square : empty[random() % empty.size()];
      const auto played = std::get<orbix::Played>(orbix::play(position, square));
      position = played.position;
      result = played.result;
    }
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) { return micros[static_cast<size_t>(share * (micros.size() - 1))]; };
  std::printf("solve once: %.1f ms; %zu moves\n", solve_ms, micros.size());
  std::printf("hard move: p50 %.2f us, p99 %.2f us (goal p99 <= 1000 us)\n", at(0.5), at(0.99));
}
