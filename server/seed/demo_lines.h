#pragma once

#include <array>

// What the demo people say in their longer conversations.
namespace kova::seed {

// nova and pixel, two days of planning a speedrun of pixel's level; pixel
// speaks first, then they take turns.
extern const std::array<const char*, 24> kPixelLines;
extern const std::array<const char*, 24> kNovaLines;

}  // namespace kova::seed
