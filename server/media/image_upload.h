#pragma once

#include "media/media_context.h"
#include "net/application.h"
#include "store/media.h"

namespace kova::media {

// The one multipart POST of an image slot: the field "file" decoded, stored as the original and
// the file ready. A used slot answers 409; a file over the declared size or 10 MiB 413; anything
// that does not decode as PNG, JPEG, GIF or WebP 415.
net::Response upload_image(MediaContext& ctx, const store::MediaFile& file, const net::Request& request);

}  // namespace kova::media
