#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codec/value.h"
#include "net/application.h"

namespace kova::streams {

enum class Stream { chat_events, notifications };

// Who listens to what: open, authenticated streams by user. Each item is
// encoded once and the same bytes are queued on every listener's socket.
class Hub {
 public:
  void attach(net::StreamSink& sink) { sink_ = &sink; }

  void subscribe(net::ConnectionId connection, Stream stream, int64_t user, std::string session_hash);
  void unsubscribe(net::ConnectionId connection);
  void send(net::ConnectionId connection, const codec::Value& item);
  void publish(Stream stream, const std::vector<int64_t>& users, const codec::Value& item);
  // Ends the streams opened with any of these sessions (after sign-out).
  void close_sessions(const std::vector<std::string>& session_hashes);
  void close(net::ConnectionId connection, uint16_t code, std::string reason);
  // Open, authenticated streams of one user, and of one session of theirs.
  size_t streams_of_user(int64_t user) const;
  size_t streams_of_session(int64_t user, const std::string& session_hash) const;

 private:
  struct Listener {
    Stream stream;
    int64_t user;
    std::string session_hash;
  };

  net::StreamSink* sink_ = nullptr;
  std::unordered_map<net::ConnectionId, Listener> listeners_;
  std::unordered_map<int64_t, std::unordered_set<net::ConnectionId>> by_user_;
};

}  // namespace kova::streams
