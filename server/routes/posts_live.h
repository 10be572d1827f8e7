#pragma once

#include <cstdint>

#include "routes/context.h"
#include "store/posts.h"
#include "streams/stream_gate.h"

// Posts as they change: `listenToPosts` (opened with the ids of the posts a page shows, signed in
// or not) hears each of those posts again when its counts change and every new reply to them;
// `listenForFeedPosts` (signed in) hears new posts of the user, of the people they follow and of
// their groups: what their feed would list.
namespace kova::routes {

void add_post_streams(streams::StreamGate& gate);
// The post's counts changed: its listeners hear its record.
void publish_post_change(Context& ctx, int64_t post);
// A post was published: a reply goes to its parent's listeners with the parent's new count; a
// post that replies to nothing goes to the feeds that list it.
void publish_new_post(Context& ctx, const store::PostRow& post);

}  // namespace kova::routes
