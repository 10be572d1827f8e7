/*
 * Keeps weak references to sessions in a map keyed by an ascending ticket, so a walk from the
 * start meets the longest-waiting first.
 */
#include "net/idle_connections.h"

namespace kova::net {

IdleConnections::Ticket IdleConnections::add(std::weak_ptr<HttpsSession> session, Clock::duration grace) {
  const Ticket ticket = next_++;
  waiting_.emplace(ticket, Waiting{std::move(session), Clock::now() + grace});
  return ticket;
}

void IdleConnections::remove(Ticket ticket) { waiting_.erase(ticket); }

std::shared_ptr<HttpsSession> IdleConnections::take_longest_waiting(Clock::time_point now) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    // Each entry has its own grace, so one still within it is skipped rather than ending the
    // search: a later ticket with a shorter grace may already be due.
    if (it->second.replaceable_from > now) {
      ++it;
      continue;
    }
    auto session = it->second.session.lock();
    it = waiting_.erase(it);
    if (session) return session;
  }
  return nullptr;
}

std::vector<std::shared_ptr<HttpsSession>> IdleConnections::take_all() {
  std::vector<std::shared_ptr<HttpsSession>> sessions;
  for (auto& [ticket, waiting] : waiting_) {
    if (auto session = waiting.session.lock()) sessions.push_back(std::move(session));
  }
  waiting_.clear();
  return sessions;
}

}  // namespace kova::net
