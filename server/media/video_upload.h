#pragma once

#include "media/media_context.h"
#include "net/application.h"
#include "store/media.h"

namespace kova::media {

// One chunk of a resumable video upload (PUT with Content-Range). Chunks must arrive in order;
// one that lies wholly in what is stored is acknowledged without writing (a retry, or a client
// that starts again from byte 0 after the service restarted). 308 with Range while more is due,
// 200 once the last byte is stored (the file then goes to processing).
net::Response put_chunk(MediaContext& ctx, const store::MediaFile& file, const net::Request& request);
// HEAD or GET on the upload address: what is stored so far.
net::Response upload_status(MediaContext& ctx, const store::MediaFile& file);

}  // namespace kova::media
