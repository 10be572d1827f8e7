#pragma once

#include "routes/route_table.h"
#include "streams/stream_gate.h"

// The games' routes and streams (the streams' opening requests name a match, a challenge or a game).
namespace kova::routes {

void add_orbix_routes(RouteTable& table);
void add_match_proposal_routes(RouteTable& table);
void add_orbix_streams(streams::StreamGate& gate);
void add_match_proposal_streams(streams::StreamGate& gate);
void add_game_streams(streams::StreamGate& gate);

}  // namespace kova::routes
