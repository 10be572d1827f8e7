#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <unordered_map>
#include <vector>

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
  // A stream whose opening request names what it listens to (a match, a proposal, a game).
  // `open` reads the request and checks that the user may listen: it answers the topic, or the
  // reason the stream is closed with (code 1000, so the client does not come back). `welcome`,
  // when given, runs once the stream is accepted (the current state of a match).
  struct TopicRoute {
    Stream stream;
    std::function<std::variant<int64_t, std::string>(routes::Context&, const codec::Value& request, int64_t user)> open;
    std::function<void(routes::Context&, net::ConnectionId, int64_t topic)> welcome;
  };
  void add_topic_route(std::string route, TopicRoute topic_route) {
    topic_routes_.insert_or_assign(std::move(route), std::move(topic_route));
  }

  // A stream whose opening request lists what it follows (the posts on a page). Anyone may open
  // one, signed in or not; a signed-in user's streams count against their limits. `open` answers
  // the topics the user (none when not signed in) may follow, or the reason the stream is closed with.
  struct ListRoute {
    Stream stream;
    std::function<std::variant<std::vector<int64_t>, std::string>(routes::Context&, const codec::Value& request,
                                                                   std::optional<int64_t> user)>
        open;
  };
  void add_list_route(std::string route, ListRoute list_route) {
    list_routes_.insert_or_assign(std::move(route), std::move(list_route));
  }

  explicit StreamGate(routes::Context& ctx) : ctx_(ctx) {}

  // The stream routes this service serves; others are closed as not implemented.
  static std::optional<Stream> stream_of(std::string_view route);

  void open(net::ConnectionId connection, std::string_view route);
  void frame(net::ConnectionId connection, std::string_view bytes, bool binary);
  void closed(net::ConnectionId connection);

 private:
  routes::Context& ctx_;

  std::variant<int64_t, std::string> open_topic(const TopicRoute& route, std::string_view bytes, int64_t user);
  std::unordered_map<net::ConnectionId, Stream> awaiting_auth_;
  std::unordered_map<std::string, TopicRoute> topic_routes_;
  std::unordered_map<net::ConnectionId, const TopicRoute*> awaiting_topic_;
  std::unordered_map<std::string, ListRoute> list_routes_;
  std::unordered_map<net::ConnectionId, const ListRoute*> awaiting_list_;
  void open_list(net::ConnectionId connection, const ListRoute& route, std::string_view bytes, bool binary);
  std::variant<std::vector<int64_t>, std::string> list_topics(const ListRoute& route, std::string_view bytes, bool binary,
                                                              std::optional<int64_t> user);
};

}  // namespace kova::streams
