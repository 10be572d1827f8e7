#pragma once

#include <optional>

#include "media/media_context.h"
#include "net/application.h"

namespace kova::media {

// GET of what the services deliver: images at /<account hash>/<host id>/<variant>, videos at
// /video/<host id>.m3u8 (and the renditions, segments and thumbnail under /video/<host id>/).
// Only files that are ready and held by a published post or a chat message are served; nullopt
// for paths that are none of these.
std::optional<net::Response> deliver(MediaContext& ctx, const net::Request& request);

}  // namespace kova::media
