#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

// The demo catalogue's texts in the languages the interface offers besides English: the shop's
// items (found by their English name) and the games' descriptions (by number).
namespace kova::seed {

void add_demo_shop_texts(routes::Context& ctx, const std::map<std::string, int64_t>& items);
void add_demo_game_texts(routes::Context& ctx);

}  // namespace kova::seed
