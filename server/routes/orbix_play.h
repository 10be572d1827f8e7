#pragma once

#include <cstdint>
#include <optional>

#include "games/orbix/computer_player.h"
#include "routes/context.h"
#include "store/matches.h"

// ORBIX matches as the service keeps them: new matches, moves checked by the engine and stored
// once per turn, every change pushed to the match's listeners, the computer's replies after a
// human-feeling pause, and the achievements a result earns.
namespace kova::routes {

inline constexpr int64_t kOrbixGame = 1;

// The computer opponent's account of a strength, made on first use.
int64_t computer_user(Context& ctx, games::orbix::Strength strength);
// A new match, stored; X moves first.
store::OrbixMatchRow start_orbix_match(Context& ctx, int64_t x, int64_t o,
                                       std::optional<games::orbix::Strength> computer);
// Plays `square` for `user`, or ends the route: 404 unknown match, 401 not a player, 409 not the
// user's turn, square taken or match over (two moves racing for one turn: the later one), 400 a
// square outside 0–8.
void place_piece(Context& ctx, int64_t match_id, int64_t user, int square);
// The players and their friends may watch a match.
bool may_watch(Context& ctx, const store::OrbixMatchRow& match, int64_t user);

}  // namespace kova::routes
