#pragma once

#include "routes/achievements.h"
#include "routes/context.h"
#include "store/matches.h"

// What a finished ORBIX match earns its winner: the first win, a win over each computer strength,
// a win over a friend, three and five wins in a row.
namespace kova::routes {

// Stores the grants a finished match earns (inside the caller's transaction); none for a draw or
// a computer's win.
EarnedGrants grant_orbix_achievements(Context& ctx, const store::OrbixMatchRow& match);

}  // namespace kova::routes
