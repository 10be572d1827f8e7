#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// The games hub's demo: thumbnails of ORBIX and Pellom, Pellom scores over the last weeks, an
// ORBIX match nova and pixel are in the middle of (nova to move), one rune won against nova, and
// a challenge from juno waiting for nova.
void add_demo_games(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
