#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// Demo posts with pictures of our own making (gradients with a caption, drawn at seed time), one
// in Night Owls, and a short generated clip that the video processor converts once the service runs.
void add_demo_media(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
