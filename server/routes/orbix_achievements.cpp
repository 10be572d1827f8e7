/*
 * Works out which achievement keys a finished match earns its winner and hands them to
 * grant_achievements. Draws and computer wins stop before any key is built. The streak is read
 * from stored results, so the match must already be stored as finished when this runs.
 */
#include "routes/orbix_achievements.h"

#include <string>

#include "store/social.h"

namespace kova::routes {
namespace {

// Wins in a row, counted from the newest finished match back.
int winning_streak(Context& ctx, int64_t user) {
  // Reads at most five results, so the count never exceeds 5. For user 7, winners 7, 7, 3, 7 from
  // the newest back give 2.
  int streak = 0;
  for (const auto& winner : store::recent_results(ctx.db, user, 5)) {
    if (winner != user) break;
    ++streak;
  }
  return streak;
}

// A friendship that is still waiting for acceptance does not count.
bool are_friends(Context& ctx, int64_t a, int64_t b) {
  const auto friendship = store::find_friendship(ctx.db, a, b);
  return friendship && friendship->accepted;
}

// Lists what this win qualifies for without checking what the winner already holds, so
// orbix_first_win is in the list for every win. A streak of 5 yields both streak keys.
std::vector<std::string> earned_keys(Context& ctx, const store::OrbixMatchRow& match, int64_t winner) {
  std::vector<std::string> keys{"orbix_first_win"};
  const int64_t loser = winner == match.x ? match.o : match.x;
  if (match.computer) keys.push_back("orbix_beat_" + *match.computer);
  if (!match.computer && are_friends(ctx, winner, loser)) keys.push_back("orbix_beat_friend");
  const int streak = winning_streak(ctx, winner);
  if (streak >= 3) keys.push_back("orbix_streak_3");
  if (streak >= 5) keys.push_back("orbix_streak_5");
  return keys;
}

}  // namespace

// An empty winner means a draw. The computer sits on the O side, so only that side is tested.
EarnedGrants grant_orbix_achievements(Context& ctx, const store::OrbixMatchRow& match) {
  if (!match.winner) return {};
  const int64_t winner = *match.winner;
  if (match.computer && winner == match.o) return {};  // computers collect nothing
  return grant_achievements(ctx, winner, earned_keys(ctx, match, winner));
}

}  // namespace kova::routes
