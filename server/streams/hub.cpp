/*
 * Keeps track of which connections listen to what, and hands encoded items to the sink for them.
 * listeners_ holds the record of each connection, while by_user_ and by_topic_ are indexes into it
 * that the publish functions use to find receivers. The three must change together: subscribe and
 * add_topics fill them, unsubscribe clears them, and the lookups with at() rely on every indexed
 * connection having a record. Without a sink, items and closings are dropped, but the bookkeeping
 * goes on.
 */
#include "streams/hub.h"

#include <algorithm>
#include <memory>

#include "codec/encode.h"

namespace kova::streams {

void Hub::subscribe(net::ConnectionId connection, Stream stream, int64_t user, std::string session_hash,
                    int64_t topic) {
  // Replaces any earlier record without touching the indexes, so a connection has to be
  // unsubscribed before it subscribes again.
  listeners_[connection] = Listener{stream, user, std::move(session_hash), topic, {}};
  by_user_[user].insert(connection);
  // Topic 0 means no particular topic and is not indexed.
  if (topic != 0) by_topic_[{stream, topic}].insert(connection);
}

void Hub::unsubscribe(net::ConnectionId connection) {
  const auto found = listeners_.find(connection);
  if (found == listeners_.end()) return;
  auto& connections = by_user_[found->second.user];
  connections.erase(connection);
  // Empty sets are removed, here and for topics below, so the maps do not grow with users and
  // topics nobody listens to any more.
  if (connections.empty()) by_user_.erase(found->second.user);
  // A copy, so that the connection's own topic can be added and all its topics cleared in one
  // loop.
  auto topics = found->second.more_topics;
  if (found->second.topic != 0) topics.push_back(found->second.topic);
  for (const auto topic_id : topics) {
    const auto topic = by_topic_.find({found->second.stream, topic_id});
    if (topic == by_topic_.end()) continue;
    topic->second.erase(connection);
    if (topic->second.empty()) by_topic_.erase(topic);
  }
  // Comes last, because the steps above still read the user, stream and topics from this record.
  listeners_.erase(found);
}

void Hub::add_topics(net::ConnectionId connection, const std::vector<int64_t>& topics) {
  const auto found = listeners_.find(connection);
  if (found == listeners_.end()) return;
  for (const auto topic : topics) {
    // insert reports false for a topic the connection already has, so more_topics holds no
    // repeats. Adding {5, 5, 8} to a listener on topic 3 stores 5 and 8.
    if (topic == found->second.topic || !by_topic_[{found->second.stream, topic}].insert(connection).second) continue;
    found->second.more_topics.push_back(topic);
  }
}

void Hub::send(net::ConnectionId connection, const codec::Value& item) {
  if (sink_) sink_->push(connection, std::make_shared<const std::string>(codec::encode(item)));
}

void Hub::publish(Stream stream, const std::vector<int64_t>& users, const codec::Value& item) {
  if (!sink_) return;
  std::shared_ptr<const std::string> frame;
  for (int64_t user : users) {
    const auto found = by_user_.find(user);
    if (found == by_user_.end()) continue;
    for (auto connection : found->second) {
      // by_user_ mixes connections of all streams, so the stream is checked for each one.
      if (listeners_.at(connection).stream != stream) continue;
      // The item is encoded when the first receiver turns up and that one frame is shared by the
      // rest; with no receiver, nothing is encoded.
      if (!frame) frame = std::make_shared<const std::string>(codec::encode(item));
      sink_->push(connection, frame);
    }
  }
}

void Hub::publish_to_users_on(Stream stream, const std::vector<int64_t>& users, int64_t topic,
                              const codec::Value& item) {
  if (!sink_) return;
  std::shared_ptr<const std::string> frame;
  for (int64_t user : users) {
    const auto found = by_user_.find(user);
    if (found == by_user_.end()) continue;
    for (auto connection : found->second) {
      const auto& listener = listeners_.at(connection);
      // A listener on topic 0 hears every topic of its stream. For an item of topic 7, listeners
      // on 0 and on 7 pass this test, and one on 8 does not.
      if (listener.stream != stream || (listener.topic != 0 && listener.topic != topic)) continue;
      if (!frame) frame = std::make_shared<const std::string>(codec::encode(item));
      sink_->push(connection, frame);
    }
  }
}

void Hub::publish_topic(Stream stream, int64_t topic, const codec::Value& item) {
  publish_topic(stream, topic, item, [](int64_t) { return true; });
}

void Hub::publish_topic(Stream stream, int64_t topic, const codec::Value& item,
                        const std::function<bool(int64_t user)>& may_hear) {
  const auto found = by_topic_.find({stream, topic});
  if (!sink_ || found == by_topic_.end()) return;
  std::shared_ptr<const std::string> frame;
  for (auto connection : found->second) {
    // Asked once per connection, so a user with two connections on the topic is asked twice.
    if (!may_hear(listeners_.at(connection).user)) continue;
    if (!frame) frame = std::make_shared<const std::string>(codec::encode(item));
    sink_->push(connection, frame);
  }
}

void Hub::close_topic(Stream stream, int64_t topic, uint16_t code, const std::string& reason) {
  const auto found = by_topic_.find({stream, topic});
  if (found == by_topic_.end()) return;
  // Works on a copy, because unsubscribe erases from this very set and removes it once it is
  // empty. Connections that joined through add_topics are closed as well.
  const std::vector<net::ConnectionId> closing(found->second.begin(), found->second.end());
  for (auto connection : closing) {
    // Unsubscribed before closing, so nothing more is published to a connection on its way out.
    unsubscribe(connection);
    close(connection, code, reason);
  }
}

void Hub::after(std::chrono::milliseconds delay, std::function<void()> task) {
  // With no sink to keep the time, the task runs at once, before after returns, and the delay is
  // ignored.
  if (!sink_) return task();
  sink_->after(delay, std::move(task));
}

void Hub::close_sessions(const std::vector<std::string>& session_hashes) {
  // Collected first and closed afterwards, since unsubscribe erases from listeners_ and would
  // upset the loop over it.
  std::vector<net::ConnectionId> closing;
  for (const auto& [connection, listener] : listeners_) {
    if (std::find(session_hashes.begin(), session_hashes.end(), listener.session_hash) != session_hashes.end()) {
      closing.push_back(connection);
    }
  }
  for (auto connection : closing) {
    unsubscribe(connection);
    close(connection, 1000, "Unauthorized");
  }
}

size_t Hub::streams_of_user(int64_t user) const {
  const auto found = by_user_.find(user);
  // Counts connections on all streams together, not just one kind.
  return found == by_user_.end() ? 0 : found->second.size();
}

size_t Hub::streams_of_session(int64_t user, const std::string& session_hash) const {
  const auto found = by_user_.find(user);
  if (found == by_user_.end()) return 0;
  // Only this user's connections are searched, so a session hash belonging to someone else counts
  // 0.
  return static_cast<size_t>(std::count_if(found->second.begin(), found->second.end(), [&](auto connection) {
    return listeners_.at(connection).session_hash == session_hash;
  }));
}

void Hub::close(net::ConnectionId connection, uint16_t code, std::string reason) {
  // Tells the sink only; removing the connection from the indexes is left to the caller, and both
  // callers here do it first.
  if (sink_) sink_->close(connection, code, std::move(reason));
}

}  // namespace kova::streams
