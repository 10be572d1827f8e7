#pragma once

#include <cstdint>

namespace kova::media {

// What the interface shrinks images under; larger uploads are refused.
constexpr int64_t kImageLimit = 10LL * 1024 * 1024;
// The largest attachment a draft may declare; a video upload never grows past it.
constexpr int64_t kVideoLimit = 200LL * 1024 * 1024;
// One request on the media port: a 30 MiB video chunk with room to spare.
constexpr size_t kMediaBodyLimit = 32 * 1024 * 1024;
// How long an upload slot of authorizeImageUpload stays open (a draft's slots live as the draft).
constexpr int64_t kUploadSlotLifetimeMs = 60 * 60 * 1000;

}  // namespace kova::media
