#pragma once

#include <optional>
#include <unordered_map>

#include "net/application.h"
#include "routes/context.h"
#include "streams/hub.h"

namespace kova::streams {

// The opening of a stream: its first frame must carry a live session as
// "Bearer <id>". The service answers with a record whose `authenticated` is
// true and from then on pushes the stream's items; without a live session it
// closes the stream with 1000 "Unauthorized", since reconnecting could never help.
// A session and a user hold at most the settings' numbers of streams; one more
// is closed with 1008 "Too many streams".
class StreamGate {
 public:

  explicit StreamGate(routes::Context& ctx) : ctx_(ctx) {}

  // The stream routes this service serves; others are closed as not implemented.
  static std::optional<Stream> stream_of(std::string_view route);

  void open(net::ConnectionId connection, std::string_view route);
  void frame(net::ConnectionId connection, std::string_view bytes, bool binary);
  void closed(net::ConnectionId connection);

 private:
  routes::Context& ctx_;
  std::unordered_map<net::ConnectionId, Stream> awaiting_auth_;
};

}  // namespace kova::streams
