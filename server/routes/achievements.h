#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routes/context.h"
#include "store/games.h"

// Granting achievements: each is granted once per user (grants are keyed by achievement and
// user) and adds its points to the user's, which moves their level; the user's listeners of the
// game's grants hear of them once they are stored.
namespace kova::routes {

struct EarnedGrants {
  int64_t user = 0;
  std::vector<store::AchievementGrantRow> grants;
};

// Stores grants of the named achievements the user does not hold yet (inside the caller's
// transaction); unknown keys are skipped.
EarnedGrants grant_achievements(Context& ctx, int64_t user, const std::vector<std::string>& keys);
// Pushes the grants to the user's grant streams of the game, once stored; nothing when none.
void publish_grants(Context& ctx, int64_t game, const EarnedGrants& earned);

}  // namespace kova::routes
