#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codec/value.h"
#include "net/application.h"

namespace kova::streams {

enum class Stream { chat_events, notifications, orbix_plays, proposal_acceptance, achievement_grants, call_events, file_ready,
                    post_updates, feed_posts };

// Who listens to what: open, authenticated streams by user. Each item is
// encoded once and the same bytes are queued on every listener's socket.
class Hub {
 public:
  void attach(net::StreamSink& sink) { sink_ = &sink; }

  // `topic` is what a stream with a request listens to: a match, a proposal, a game (0: none).
  void subscribe(net::ConnectionId connection, Stream stream, int64_t user, std::string session_hash,
                 int64_t topic = 0);
  void unsubscribe(net::ConnectionId connection);
  // Further topics of a subscribed listener (a page's posts); they end with it.
  void add_topics(net::ConnectionId connection, const std::vector<int64_t>& topics);
  bool is_listening(net::ConnectionId connection) const { return listeners_.contains(connection); }
  void send(net::ConnectionId connection, const codec::Value& item);
  void publish(Stream stream, const std::vector<int64_t>& users, const codec::Value& item);
  // To the users' listeners of the stream whose topic is `topic` or none.
  void publish_to_users_on(Stream stream, const std::vector<int64_t>& users, int64_t topic, const codec::Value& item);
  // To every listener of one topic of the stream, whoever they are.
  void publish_topic(Stream stream, int64_t topic, const codec::Value& item);
  // To the listeners of one topic whose user (0: none signed in) `may_hear` admits.
  void publish_topic(Stream stream, int64_t topic, const codec::Value& item,
                     const std::function<bool(int64_t user)>& may_hear);
  // Ends every listener of one topic (a match that is over) with the code and reason.
  void close_topic(Stream stream, int64_t topic, uint16_t code, const std::string& reason);
  // Runs the task on the service's thread after the delay (a computer's move).
  void after(std::chrono::milliseconds delay, std::function<void()> task);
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
    int64_t topic = 0;
    std::vector<int64_t> more_topics;
  };

  net::StreamSink* sink_ = nullptr;
  std::unordered_map<net::ConnectionId, Listener> listeners_;
  std::unordered_map<int64_t, std::unordered_set<net::ConnectionId>> by_user_;
  std::map<std::pair<Stream, int64_t>, std::unordered_set<net::ConnectionId>> by_topic_;
};

}  // namespace kova::streams
