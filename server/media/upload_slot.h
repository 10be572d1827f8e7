#pragma once

#include <string_view>
#include <variant>

#include "media/media_context.h"
#include "net/application.h"
#include "store/media.h"

namespace kova::media {

// The file an upload path opens, or the refusal: 404 for an unknown slot or a wrong token (the
// file of a deleted post included), 410 for an expired one.
std::variant<store::MediaFile, net::Response> open_slot(MediaContext& ctx, std::string_view path);

}  // namespace kova::media
