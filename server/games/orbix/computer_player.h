#pragma once

#include <optional>
#include <random>
#include <string_view>

#include "games/orbix/rules.h"

// The computer opponents. Each plays a best move of the solved game, except that with its
// strength's mistake rate it deliberately plays one of the moves that are not best (when the
// position has such a move): novice 60 %, easy 35 %, medium 15 %, hard never.
namespace kova::games::orbix {

enum class Strength { novice, easy, medium, hard };

std::optional<Strength> strength_named(std::string_view name);
std::string_view strength_name(Strength strength);
// The opponent's user name, shown by the interface as its phrase ("Novice Nelly" …).
std::string_view bot_username(Strength strength);
double mistake_rate(Strength strength);

struct ComputerMove {
  int square;
  bool mistake;  // a move that is not best, chosen on purpose
};

// The computer's move in a position where it is to move (the position has an empty square).
ComputerMove choose_move(const Position& position, Strength strength, std::mt19937& random);

}  // namespace kova::games::orbix
