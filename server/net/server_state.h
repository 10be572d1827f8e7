#pragma once

#include <memory>
#include <unordered_map>

#include "net/application.h"
#include "net/beast.h"
#include "net/server.h"

namespace kova::net {

class WebSocketSession;

// What every connection of one server shares. Touched only on the I/O thread.
struct ServerState {
  ServerConfig config;
  Application& app;
  ssl::context tls;
  std::unordered_map<ConnectionId, std::weak_ptr<WebSocketSession>> sockets;
  ConnectionId next_connection = 1;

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
