/*
 * Walks a stream's connection from its route name to a subscription in the hub. Opening only notes
 * in the waiting maps what the route needs; the first frame takes that note out, looks up the
 * session, checks the stream limits, lets the route's handler turn the request into topics, and
 * subscribes. Routes that list topics go their own way, because they also accept listeners without
 * a session. A connection sits in these maps only between its opening and its first frame or its
 * end.
 */
#include "streams/stream_gate.h"

#include "auth/session_lookup.h"
#include "codec/decode.h"
#include "routes/route_error.h"

namespace kova::streams {
namespace {

// The bearer text of an opening frame, when the frame is a record holding one.
std::optional<std::string> bearer_of(std::string_view bytes) {
  // Bytes that do not decode, a frame that is no record and a missing or non-text auth all end as
  // nullopt, so the caller treats them alike, as no session.
  try {
    const auto value = codec::decode(bytes);
    const auto* record = value.get<codec::Record>();
    const auto* auth = record ? record->find("auth") : nullptr;
    const auto* text = auth ? auth->get<std::string>() : nullptr;
    if (!text) return std::nullopt;
    return auth::session_id_of_bearer(*text);
  } catch (const codec::DecodeError&) {
    return std::nullopt;
  }
}

// The request of an opening frame (nil when it carries none).
codec::Value request_of(std::string_view bytes) {
  // Unlike in bearer_of, a decoding error escapes here; both callers build the request inside
  // their try block, which turns it into "Invalid Request".
  const auto value = codec::decode(bytes);
  const auto* record = value.get<codec::Record>();
  const auto* request = record ? record->find("request") : nullptr;
  return request ? *request : codec::Value();
}

}  // namespace

// Only streams that need no topic are named here. Registered routes are looked up first in open,
// so one registered under any of these names would win.
std::optional<Stream> StreamGate::stream_of(std::string_view route) {
  if (route == "listenForChatMessages") return Stream::chat_events;
  if (route == "listenForNotifications") return Stream::notifications;
  if (route == "listenForFeedPosts") return Stream::feed_posts;
  return std::nullopt;
}

void StreamGate::open(net::ConnectionId connection, std::string_view route) {
  if (const auto list_route = list_routes_.find(std::string(route)); list_route != list_routes_.end()) {
    // The pointer stays good while the route is registered: an unordered_map does not move its
    // elements when it grows, and registering the name again assigns in place.
    awaiting_list_[connection] = &list_route->second;
    return;
  }
  if (const auto topic_route = topic_routes_.find(std::string(route)); topic_route != topic_routes_.end()) {
    awaiting_auth_[connection] = topic_route->second.stream;
    awaiting_topic_[connection] = &topic_route->second;
    return;
  }
  if (const auto stream = stream_of(route)) {
    awaiting_auth_[connection] = *stream;
    return;
  }
  ctx_.hub.close(connection, 1000, "Not Implemented");
}

void StreamGate::frame(net::ConnectionId connection, std::string_view bytes, bool binary) {
  if (const auto list = awaiting_list_.find(connection); list != awaiting_list_.end()) {
    const auto* route = list->second;
    // The note is gone before the frame is handled, so a second frame finds nothing and is
    // ignored; the route itself lives on in list_routes_.
    awaiting_list_.erase(list);
    return open_list(connection, *route, bytes, binary);
  }
  const auto waiting = awaiting_auth_.find(connection);
  if (waiting == awaiting_auth_.end()) return;  // later frames ask nothing of this service
  const Stream stream = waiting->second;
  awaiting_auth_.erase(waiting);
  const TopicRoute* topic_route = nullptr;
  if (const auto found = awaiting_topic_.find(connection); found != awaiting_topic_.end()) {
    topic_route = found->second;
    awaiting_topic_.erase(found);
  }
  const auto session_id = binary ? bearer_of(bytes) : std::nullopt;
  const auto signed_in = session_id ? auth::find_signed_in(ctx_.db, *session_id, ctx_.now()) : std::nullopt;
  if (!signed_in) return ctx_.hub.close(connection, 1000, "Unauthorized");
  // This stream is not subscribed yet, so the counts cover the others only: with a limit of 3, a
  // count of 2 passes and makes three, and a count of 3 is refused.
  if (ctx_.hub.streams_of_session(signed_in->user, signed_in->session_hash) >= ctx_.settings.max_streams_per_session ||
      ctx_.hub.streams_of_user(signed_in->user) >= ctx_.settings.max_streams_per_user) {
    return ctx_.hub.close(connection, 1008, "Too many streams");
  }
  int64_t topic = 0;
  if (topic_route) {
    const auto opened = open_topic(*topic_route, bytes, signed_in->user);
    if (const auto* reason = std::get_if<std::string>(&opened)) return ctx_.hub.close(connection, 1000, *reason);
    topic = std::get<int64_t>(opened);
  }
  // listening before saying so: whatever the client fetches once it hears "authenticated" leaves no gap
  ctx_.hub.subscribe(connection, stream, signed_in->user, signed_in->session_hash, topic);
  ctx_.hub.send(connection, codec::Record().add("authenticated", true));
  // The welcome comes last, so that its items follow the authenticated record and the connection
  // is already a listener when it runs.
  if (topic_route && topic_route->welcome) topic_route->welcome(ctx_, connection, topic);
}

std::variant<int64_t, std::string> StreamGate::open_topic(const TopicRoute& route, std::string_view bytes,
                                                          int64_t user) {
  try {
    return route.open(ctx_, request_of(bytes), user);
  } catch (const routes::RouteError& error) {
    return error.reason.empty() ? routes::status_title(error.status) : error.reason;
  } catch (const codec::DecodeError&) {
    return std::string("Invalid Request");
  }
}

std::variant<std::vector<int64_t>, std::string> StreamGate::list_topics(const ListRoute& route, std::string_view bytes,
                                                                         bool binary, std::optional<int64_t> user) {
  if (!binary) return std::string("Invalid Request");
  try {
    return route.open(ctx_, request_of(bytes), user);
  } catch (const routes::RouteError& error) {
    return error.reason.empty() ? routes::status_title(error.status) : error.reason;
  } catch (const codec::DecodeError&) {
    return std::string("Invalid Request");
  }
}

// A stale or missing session leaves the stream anonymous (user 0) rather than closing it.
void StreamGate::open_list(net::ConnectionId connection, const ListRoute& route, std::string_view bytes, bool binary) {
  const auto session_id = binary ? bearer_of(bytes) : std::nullopt;
  const auto signed_in = session_id ? auth::find_signed_in(ctx_.db, *session_id, ctx_.now()) : std::nullopt;
  if (signed_in &&
      (ctx_.hub.streams_of_session(signed_in->user, signed_in->session_hash) >= ctx_.settings.max_streams_per_session ||
       ctx_.hub.streams_of_user(signed_in->user) >= ctx_.settings.max_streams_per_user)) {
    return ctx_.hub.close(connection, 1008, "Too many streams");
  }
  const auto opened = list_topics(route, bytes, binary, signed_in ? std::optional(signed_in->user) : std::nullopt);
  if (const auto* reason = std::get_if<std::string>(&opened)) return ctx_.hub.close(connection, 1000, *reason);
  // The subscription itself carries topic 0; add_topics works on a subscribed listener, so it has
  // to follow. An anonymous listener is user 0 to the hub, while the route was given an empty
  // optional.
  ctx_.hub.subscribe(connection, route.stream, signed_in ? signed_in->user : 0, signed_in ? signed_in->session_hash : "");
  ctx_.hub.add_topics(connection, std::get<std::vector<int64_t>>(opened));
  ctx_.hub.send(connection, codec::Record().add("authenticated", true));
}

// The end can come at any stage, so every waiting map is cleared; erasing an absent key does
// nothing.
void StreamGate::closed(net::ConnectionId connection) {
  awaiting_list_.erase(connection);
  awaiting_auth_.erase(connection);
  awaiting_topic_.erase(connection);
  ctx_.hub.unsubscribe(connection);
}

}  // namespace kova::streams
