#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kova::net {

class HttpsSession;

// The HTTPS connections of one pool that are waiting for a request: accepted and still short of
// their TLS handshake and first request, or kept alive between requests. A newcomer over the
// connection cap takes the place of the one that has waited longest past its grace, since a
// caller that has said nothing for that long is the likeliest to have gone or never to speak.
// Touched only on the I/O thread.
class IdleConnections {
 public:
  using Clock = std::chrono::steady_clock;
  using Ticket = uint64_t;  // 0 is no ticket

  Ticket add(std::weak_ptr<HttpsSession> session, Clock::duration grace);
  void remove(Ticket ticket);
  // The connection that has waited longest among those past their grace, taken off the list;
  // null when none has waited that long.
  std::shared_ptr<HttpsSession> take_longest_waiting(Clock::time_point now);
  // Every waiting connection, taken off the list.
  std::vector<std::shared_ptr<HttpsSession>> take_all();

 private:
  struct Waiting {
    std::weak_ptr<HttpsSession> session;
    Clock::time_point replaceable_from;
  };
  // In the order they started waiting.
  std::map<Ticket, Waiting> waiting_;
  Ticket next_ = 1;
};

}  // namespace kova::net
