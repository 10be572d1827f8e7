#pragma once

#include <optional>

#include "net/application.h"
#include "routes/context.h"
#include "routes/route_table.h"
#include "streams/stream_gate.h"

// The service's side of the media services: upload slots for chat images, confirming an image,
// file records and the awaitFile stream. The uploads themselves go to the media port.
namespace kova::routes {

void add_media_routes(RouteTable& table, streams::StreamGate& gate);
// A message takes the sender's own ready files that nothing holds yet, each once: 400 otherwise.
void check_message_attachments(Context& ctx, const std::vector<int64_t>& files, int64_t user);
// GET /media-settings.json: where this instance's media services are.
std::optional<net::Response> media_settings_page(const Context& ctx, const net::Request& request);

}  // namespace kova::routes
