#pragma once

#include <cstdint>
#include <vector>

#include "routes/context.h"
#include "store/games.h"
#include "store/matches.h"

// What a finished ORBIX match earns its winner: the first win, a win over each computer strength,
// a win over a friend, three and five wins in a row. Each achievement is granted once and adds its
// points to the user's, which moves their level.
namespace kova::routes {

struct EarnedGrants {
  int64_t user;
  std::vector<store::AchievementGrantRow> grants;
};

// Stores the grants a finished match earns (inside the caller's transaction).
std::vector<EarnedGrants> grant_orbix_achievements(Context& ctx, const store::OrbixMatchRow& match);
// Pushes them to their users' grant streams once stored.
void publish_grants(Context& ctx, const std::vector<EarnedGrants>& earned);

}  // namespace kova::routes
