// The solved game and the computer opponents, checked against the rules alone.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "games/orbix/computer_player.h"
#include "games/orbix/solver.h"

namespace kova::games::orbix {
namespace {

enum class Goal { win, not_lose };

// Whether the perfect player, to move in `position` and playing any of its best moves, reaches
// the goal against every reply. Uses only the rules and the player's choices, so a wrong value in
// the table shows up as a position where the goal fails.
class PerfectPlayCheck {
 public:
  explicit PerfectPlayCheck(Goal goal) : goal_(goal) {}

  bool holds(const Position& position) {
    const auto key = static_cast<int64_t>(position.turn) * 19683 + board_index(position.board);
    if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
    bool ok = true;
    for (int square : Solution::get().best_moves(position)) {
      if (!ok) break;
      ok = after_move(std::get<Played>(play(position, square)));
    }
    return memo_[key] = ok;
  }

 private:
  Goal goal_;
  std::unordered_map<int64_t, bool> memo_;

  bool after_move(const Played& mine) {
    if (mine.result == Result::draw) return goal_ == Goal::not_lose;
    if (mine.result != Result::playing) return true;
    for (int reply : empty_squares(mine.position.board)) {
      const auto theirs = std::get<Played>(play(mine.position, reply));
      if (theirs.result == Result::draw) {
        if (goal_ == Goal::win) return false;
        continue;
      }
      if (theirs.result != Result::playing) return false;
      if (!holds(theirs.position)) return false;
    }
    return true;
  }
};

// The drops favour the first player: X wins by force. The perfect player as X wins against every
// defence, and as O it never loses where X's first move gave the win away.
TEST(OrbixSolver, ThePerfectPlayerNeverLosesFromTheStart) {
  const auto start = start_position();
  ASSERT_GT(Solution::get().value(start), 0) << "a forced win for X";
  EXPECT_TRUE(PerfectPlayCheck(Goal::win).holds(start)) << "as X";
  PerfectPlayCheck safe(Goal::not_lose);
  for (int first = 0; first < 9; ++first) {
    const auto after = std::get<Played>(play(start, first)).position;
    if (Solution::get().value(after) < 0) continue;
    EXPECT_TRUE(safe.holds(after)) << "as O after X on " << first;
  }
}

TEST(OrbixSolver, ThePerfectPlayerWinsEveryWonPosition) {
  PerfectPlayCheck win(Goal::win);
  PerfectPlayCheck safe(Goal::not_lose);
  int won = 0, drawn = 0;
  for (int turn = 1; turn <= kTurnLimit; ++turn) {
    for (int index = 0; index < 19683; ++index) {
      Position position{{}, turn};
      for (int square = 0, rest = index; square < 9; ++square, rest /= 3) position.board[square] = static_cast<Cell>(rest % 3);
      if (empty_squares(position.board).empty()) continue;
      const auto value = Solution::get().value(position);
      if (value > 0) {
        ++won;
        ASSERT_TRUE(win.holds(position)) << board_text(position) << " turn " << turn;
      } else if (value == 0) {
        ++drawn;
        ASSERT_TRUE(safe.holds(position)) << board_text(position) << " turn " << turn;
      }
    }
  }
  EXPECT_GT(won, 0);
  EXPECT_GT(drawn, 0);
}

TEST(OrbixSolver, PerfectPlayOnBothSidesIsWonByX) {
  Position position = start_position();
  Result result = Result::playing;
  while (result == Result::playing) {
    const auto played = std::get<Played>(play(position, Solution::get().best_moves(position).front()));
    position = played.position;
    result = played.result;
  }
  EXPECT_EQ(result, Result::x_won);
  EXPECT_EQ(kTurnLimit + 2 - position.turn, Solution::get().value(start_position())) << "in as few turns as the value says";
}

// Seeded games against a random opponent: each strength's share of deliberate mistakes, among the
// moves where a worse move existed, stays near its rate, and a mistake is always a worse move.
TEST(OrbixComputerPlayers, MistakeRatesStayWithinBounds) {
  for (auto strength : {Strength::novice, Strength::easy, Strength::medium, Strength::hard}) {
    std::mt19937 random(1234);
    int chances = 0, mistakes = 0;
    while (chances < 4000) {
      Position position = start_position();
      Result result = Result::playing;
      while (result == Result::playing) {
        int square;
        if (position.mover() == Cell::o) {
          const auto best = Solution::get().best_moves(position);
          const bool has_worse = best.size() < empty_squares(position.board).size();
          const auto move = choose_move(position, strength, random);
          const bool is_best = std::find(best.begin(), best.end(), move.square) != best.end();
          ASSERT_EQ(move.mistake, !is_best);
          chances += has_worse;
          mistakes += move.mistake;
          square = move.square;
        } else {
          const auto empty = empty_squares(position.board);
          square = empty[std::uniform_int_distribution<size_t>(0, empty.size() - 1)(random)];
        }
        const auto played = std::get<Played>(play(position, square));
        position = played.position;
        result = played.result;
      }
    }
    const double rate = static_cast<double>(mistakes) / chances;
    EXPECT_NEAR(rate, mistake_rate(strength), 0.03) << strength_name(strength);
  }
}

TEST(OrbixComputerPlayers, StrengthsAreNamedAsTheRouteTakesThem) {
  EXPECT_EQ(strength_named("novice"), Strength::novice);
  EXPECT_EQ(strength_named("hard"), Strength::hard);
  EXPECT_FALSE(strength_named("Hard"));
  EXPECT_FALSE(strength_named(""));
  EXPECT_EQ(bot_username(Strength::medium), "kovaMediumOrbixBot");
}

}  // namespace
}  // namespace kova::games::orbix
