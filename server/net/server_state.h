#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

#include "net/application.h"
#include "net/beast.h"
#include "net/idle_connections.h"
#include "net/server.h"

namespace kova::net {

class WebSocketSession;

// What every connection of one server shares. Touched only on the I/O thread.
// Counts itself in one of the server's counters for as long as it lives; it moves from a
// connection's HTTPS session to its WebSocket session on an upgrade.
class ConnectionSlot {
 public:
  explicit ConnectionSlot(size_t& counter) : counter_(&counter) { ++*counter_; }
  ConnectionSlot(ConnectionSlot&& other) noexcept : counter_(std::exchange(other.counter_, nullptr)) {}
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ~ConnectionSlot() { release(); }
  // Gives the place back before the connection is gone, for a newcomer to take now.
  void release() {
    if (counter_) --*counter_;
    counter_ = nullptr;
  }

 private:
  size_t* counter_;
};

struct ServerState {
  ServerConfig config;
  Application& app;
  ssl::context tls;
  std::unordered_map<ConnectionId, std::weak_ptr<WebSocketSession>> sockets;
  ConnectionId next_connection = 1;
  size_t connection_cap = 0;
  size_t connections = 0;  // served connections, streams included
  size_t refusing = 0;     // connections being told 503 over the cap
  IdleConnections waiting{};           // served connections waiting for a request
  IdleConnections waiting_refusals{};  // refused ones waiting to send the request they are refused
  bool stopping = false;               // no new connections; each open one ends after its answer

  // A request without an Origin header comes from a program, not a page; a
  // page's Origin must be on the allow list.
  bool origin_allowed(std::string_view origin) const {
    if (origin.empty()) return true;
    for (const auto& allowed : config.allowed_origins) {
      if (allowed == origin) return true;
    }
    return false;
  }
};

}  // namespace kova::net
