#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// More of the demo community's groups (public and private, with descriptions
// and members), the platform's badges and who holds them. Takes the demo
// users by user name; the groups "night_owls" and "speedrun_lab" already exist.
void add_demo_groups_and_badges(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
