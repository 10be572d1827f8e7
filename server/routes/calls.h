#pragma once

#include "routes/route_table.h"
#include "streams/stream_gate.h"

// Calls that run in a chat or a group: starting, joining, leaving and ending them, and the stream
// that tells the chat's or group's members about it.
namespace kova::routes {

void add_running_call_routes(RouteTable& table);
void add_call_streams(streams::StreamGate& gate);

}  // namespace kova::routes
