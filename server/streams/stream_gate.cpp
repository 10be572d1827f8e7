#include "streams/stream_gate.h"

#include "auth/session_lookup.h"
#include "codec/decode.h"

namespace kova::streams {
namespace {

// The bearer text of an opening frame, when the frame is a record holding one.
std::optional<std::string> bearer_of(std::string_view bytes) {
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

}  // namespace

std::optional<Stream> StreamGate::stream_of(std::string_view route) {
  if (route == "listenForChatMessages") return Stream::chat_events;
  if (route == "listenForNotifications") return Stream::notifications;
  return std::nullopt;
}

void StreamGate::open(net::ConnectionId connection, std::string_view route) {
  if (const auto stream = stream_of(route)) {
    awaiting_auth_[connection] = *stream;
    return;
  }
  ctx_.hub.close(connection, 1000, "Not Implemented");
}

void StreamGate::frame(net::ConnectionId connection, std::string_view bytes, bool binary) {
  const auto waiting = awaiting_auth_.find(connection);
  if (waiting == awaiting_auth_.end()) return;  // later frames ask nothing of this service
  const Stream stream = waiting->second;
  awaiting_auth_.erase(waiting);
  const auto session_id = binary ? bearer_of(bytes) : std::nullopt;
  const auto signed_in = session_id ? auth::find_signed_in(ctx_.db, *session_id, ctx_.now()) : std::nullopt;
  if (!signed_in) return ctx_.hub.close(connection, 1000, "Unauthorized");
  if (ctx_.hub.streams_of_session(signed_in->user, signed_in->session_hash) >= ctx_.settings.max_streams_per_session ||
      ctx_.hub.streams_of_user(signed_in->user) >= ctx_.settings.max_streams_per_user) {
    return ctx_.hub.close(connection, 1008, "Too many streams");
  }
  // listening before saying so: whatever the client fetches once it hears "authenticated" leaves no gap
  ctx_.hub.subscribe(connection, stream, signed_in->user, signed_in->session_hash);
  ctx_.hub.send(connection, codec::Record().add("authenticated", true));
}

void StreamGate::closed(net::ConnectionId connection) {
  awaiting_auth_.erase(connection);
  ctx_.hub.unsubscribe(connection);
}

}  // namespace kova::streams
