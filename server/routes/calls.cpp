// Join tokens for the voice and video calls of a chat or a group.
#include <iostream>

#include "auth/call_token.h"
#include "routes/calls.h"
#include "routes/calls_access.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// In seconds, not milliseconds: 6 * 60 * 60 = 21600.
constexpr int64_t kCallTokenLifetime = 6 * 60 * 60;

RouteReply get_call_token(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto type = read_call_type(fields);
  // Refuses anyone who may not take part before the settings are read, so a token is made only for
  // people of the chat or group.
  const auto room = call_room(ctx, type, fields.id("referenceId"), call.user());
  const auto& settings = ctx.settings.calls;
  if (settings.api_key.empty() || settings.api_secret.empty()) {
    std::cerr << "getCallToken: the conferencing API key and secret are not set\n";
    fail(500);
  }
  const auto me = store::find_user(ctx.db, call.user());
  // The clock gives milliseconds while the grant counts in seconds, hence the division.
  const auth::CallGrant grant{std::to_string(call.user()), me->username, room.name, ctx.now() / 1000,
                              kCallTokenLifetime};
  codec::Record reply;
  reply.add("token", auth::make_call_token(grant, settings.api_key, settings.api_secret));
  reply.add("url", settings.url);
  reply.add("roomName", room.name);
  reply.add("displayName", room.title);
  return {std::move(reply), {}};
}

}  // namespace

void add_call_routes(RouteTable& table) {
  table.add("getCallToken", get_call_token);
  // Brings in the routes that start, end and list calls, so the route table needs only this one
  // function for them.
  add_running_call_routes(table);
}

}  // namespace kova::routes
