/*
 * Turns HTTP requests and stream events into calls of the route handlers and turns results and
 * exceptions back into responses. The constructor registers handlers and streams and maps each
 * path to its route name; handle_post looks the name up, applies the first rate limit and passes
 * on to run_route, which settles the session, decodes the MessagePack body and calls the handler.
 * Streams share the path map but go to gate_. Both rate limits use the same limiter_.
 */
#include "service.h"

#include <iostream>

#include "auth/session_lookup.h"
#include "codec/decode.h"
#include "codec/encode.h"
#include "gifs/gif_api.h"
#include "routes/calls.h"
#include "routes/games.h"
#include "routes/posts_live.h"
#include "routes/media.h"
#include "routes/checkout_page.h"
#include "routes/route_error.h"
#include "routes/route_names.h"
#include "store/database.h"

namespace kova {
namespace {

// The cast matters: std::tolower is undefined for negative values, which bytes above 127 are where
// char is signed.
std::string lower_ascii(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The status text of a write refused for want of disk space.
constexpr const char* kDiskFullReason = "Insufficient Storage: the disk is full and nothing was saved";

net::Response status_only(int status, std::string reason = {}) {
  net::Response response;
  response.status = status;
  response.reason = reason.empty() ? routes::status_title(status) : std::move(reason);
  return response;
}

// Accepts the bare type or one followed by parameters: "application/x-msgpack;v=1" passes,
// "application/x-msgpack2" does not. The size test comes first, so the index is read only when a
// further character exists.
bool is_msgpack(std::string_view content_type) {
  constexpr std::string_view expected = "application/x-msgpack";
  return content_type.substr(0, expected.size()) == expected &&
         (content_type.size() == expected.size() || content_type[expected.size()] == ';');
}

// Without a body the content type is left alone too; only an encoded value is labelled as
// MessagePack.
net::Response reply_of(routes::RouteReply&& reply) {
  net::Response response;
  response.headers = std::move(reply.headers);
  if (reply.body) {
    response.body = codec::encode(*reply.body);
    response.content_type = "application/x-msgpack";
  }
  return response;
}

}  // namespace

Service::Service(routes::Context& ctx) : ctx_(ctx), gate_(ctx) {
  routes::add_auth_routes(routes_);
  routes::add_user_routes(routes_);
  routes::add_friend_routes(routes_);
  routes::add_relationship_routes(routes_);
  routes::add_chat_routes(routes_);
  routes::add_chat_search_routes(routes_);
  routes::add_suggestion_routes(routes_);
  routes::add_group_routes(routes_);
  routes::add_notification_routes(routes_);
  routes::add_call_routes(routes_);
  routes::add_call_streams(gate_);
  routes::add_analytics_routes(routes_);
  routes::add_game_routes(routes_);
  routes::add_game_streams(gate_);
  routes::add_shop_routes(routes_);
  routes::add_post_routes(routes_);
  routes::add_post_streams(gate_);
  routes::add_media_routes(routes_, gate_);
  // Covers all known names, not just those with a handler; this is what lets handle_post tell 501
  // from 404.
  for (auto name : routes::all_route_names()) route_by_path_.emplace(routes::route_path(name), name);
}

// The first page that answers wins. An empty result from all three means the path is not served
// here.
std::optional<net::Response> Service::handle_get(const net::Request& request) {
  if (auto gif = gifs::answer_gif_request({ctx_.settings.gif_api_key, gifs::default_data_dir()}, request)) return gif;
  if (auto settings = routes::media_settings_page(ctx_, request)) return settings;
  return routes::show_checkout_page(ctx_, request);
}

net::Response Service::handle_post(const net::Request& request) {
  // Asked first, because the checkout page is not bound to the MessagePack check below.
  if (auto page = routes::pay_on_checkout_page(ctx_, request)) return *page;
  const auto found = route_by_path_.find(request.path);
  if (found == route_by_path_.end()) return status_only(404);
  const auto* route = routes_.find(found->second);
  if (!route) return status_only(501);
  if (!is_msgpack(request.content_type)) return status_only(415);
  // Counted per route and client address before the body is decoded, so a malformed body uses up
  // an attempt as well.
  if (route->rate_limit && !limiter_.allow(found->second, request.client_address, *route->rate_limit, ctx_.now())) {
    return status_only(429);
  }
  // The specific types have to stand before std::exception, which would otherwise catch those
  // derived from it and answer 500.
  try {
    return run_route(found->second, *route, request);
  } catch (const routes::RouteError& error) {
    return status_only(error.status, error.reason);
  } catch (const codec::DecodeError&) {
    return status_only(400);
  } catch (const store::StorageFull& error) {
    // SQLite kept nothing of the failed write, and writes succeed again once there is room.
    std::cerr << "route " << found->second << " failed: " << error.what() << "\n";
    return status_only(507, kDiskFullReason);
  } catch (const std::exception& error) {
    // Database and system failures: the route name and the failure, never the request's content.
    std::cerr << "route " << found->second << " failed: " << error.what() << "\n";
    return status_only(500);
  }
}

net::Response Service::run_route(const std::string& name, const routes::Route& route, const net::Request& request) {
  std::optional<auth::SignedIn> signed_in;
  // No session id means an anonymous call. An id that finds no session gives 498 even on routes
  // that need none, so a client learns that its session is gone.
  if (const auto session_id = auth::session_id_of(request)) {
    signed_in = auth::find_signed_in(ctx_.db, *session_id, ctx_.now());
    if (!signed_in) return status_only(498);
  }
  if (route.needs_session && !signed_in) return status_only(401);
  // Decoded after the session check: a caller without a session gets 401 even if the body is
  // malformed. A decoding error travels up to handle_post and becomes 400.
  const codec::Value value = codec::decode(request.body);
  // Limited routes are limited per e-mail address as well, so that spreading guesses over many
  // client addresses gains nothing.
  if (route.rate_limit) {
    // A body that is no record, or has no textual "email", skips this limit and is left to the
    // handler. Lower case makes "Nova" and "nova" share a count, and the "email " prefix keeps
    // these keys apart from client addresses.
    const auto* record = value.get<codec::Record>();
    const auto* email = record ? record->find("email") : nullptr;
    const auto* text = email ? email->get<std::string>() : nullptr;
    if (text && !limiter_.allow(name, "email " + lower_ascii(*text), *route.rate_limit, ctx_.now())) {
      return status_only(429);
    }
  }
  // User and session hash are either both present or both empty.
  const routes::RouteCall call{value, signed_in ? std::optional(signed_in->user) : std::nullopt,
                               signed_in ? std::optional(signed_in->session_hash) : std::nullopt, request};
  return reply_of(route.handler(ctx_, call));
}

bool Service::is_stream_path(std::string_view path) const {
  const auto found = route_by_path_.find(path);
  return found != route_by_path_.end() && routes::is_stream_route(found->second);
}

// Dereferences the lookup unchecked, so it may be called only for a path that is_stream_path has
// accepted.
void Service::on_stream_open(net::ConnectionId connection, const net::Request& request) {
  gate_.open(connection, route_by_path_.find(request.path)->second);
}

void Service::on_stream_frame(net::ConnectionId connection, std::string_view frame, bool binary) {
  gate_.frame(connection, frame, binary);
}

void Service::on_stream_closed(net::ConnectionId connection) { gate_.closed(connection); }

}  // namespace kova
