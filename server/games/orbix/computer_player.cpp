/*
 * Picks the computer's square from the solved game plus chance. choose_move splits the empty
 * squares into best and worse ones, draws whether to err at the rate of the strength, and then
 * picks evenly within the chosen group. The strength table also supplies the names and user names.
 */
#include "games/orbix/computer_player.h"

#include <algorithm>
#include <array>

#include "games/orbix/solver.h"

namespace kova::games::orbix {
namespace {

struct StrengthInfo {
  Strength strength;
  std::string_view name;
  std::string_view username;
  double mistake_rate;
};

// Rows must stay in the order of the enum, because info uses the enum value as the index.
constexpr std::array<StrengthInfo, 4> kStrengths{{
    {Strength::novice, "novice", "kovaNoviceOrbixBot", 0.60},
    {Strength::easy, "easy", "kovaEasyOrbixBot", 0.35},
    {Strength::medium, "medium", "kovaMediumOrbixBot", 0.15},
    {Strength::hard, "hard", "kovaHardOrbixBot", 0.0},
}};

const StrengthInfo& info(Strength strength) { return kStrengths[static_cast<size_t>(strength)]; }

// The list must not be empty, or size() - 1 would wrap around.
int pick(const std::vector<int>& squares, std::mt19937& random) {
  std::uniform_int_distribution<size_t> index(0, squares.size() - 1);
  return squares[index(random)];
}

}  // namespace

std::optional<Strength> strength_named(std::string_view name) {
  for (const auto& entry : kStrengths) {
    if (entry.name == name) return entry.strength;
  }
  return std::nullopt;
}

std::string_view strength_name(Strength strength) { return info(strength).name; }
std::string_view bot_username(Strength strength) { return info(strength).username; }
double mistake_rate(Strength strength) { return info(strength).mistake_rate; }

ComputerMove choose_move(const Position& position, Strength strength, std::mt19937& random) {
  const auto& solution = Solution::get();
  const auto best = solution.best_moves(position);
  std::vector<int> worse;
  for (int square : empty_squares(position.board)) {
    if (std::find(best.begin(), best.end(), square) == best.end()) worse.push_back(square);
  }
  std::bernoulli_distribution blunder(mistake_rate(strength));
  // When every empty square is equally good, no blunder is drawn and the move is not marked as a
  // mistake.
  if (!worse.empty() && blunder(random)) return {pick(worse, random), true};
  return {pick(best, random), false};
}

}  // namespace kova::games::orbix
