#pragma once

#include <deque>
#include <memory>
#include <string>

#include "net/beast.h"
#include "net/draining_tls_stream.h"
#include "net/server_state.h"

namespace kova::net {

// One secure WebSocket of a stream route. At most one write is in flight; the
// frames behind it wait in a bounded queue, and a reader that falls further
// behind than the bound is disconnected.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(TlsStream&& stream, ServerState& state, ConnectionSlot slot);
  void run(HttpRequest&& upgrade);
  void push(std::shared_ptr<const std::string> frame);
  void close(uint16_t code, std::string reason);
  // Tells the client the service is stopping (1001), after the frames already queued.
  void go_away();

 private:
  websocket::stream<DrainingTlsStream> socket_;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  ServerState& state_;
  ConnectionSlot slot_;
  ConnectionId id_;
  Request opening_;
  bool writing_ = false;
  bool closing_ = false;
  bool open_ = false;
  websocket::close_reason close_reason_;
  // Runs from the upgrade to the first frame; pings do not stop it.
  asio::steady_timer opening_deadline_;
  bool heard_ = false;

  void on_accept(beast::error_code ec);
  void do_read();
  void on_read(beast::error_code ec, size_t bytes);
  void do_write();
  void on_write(beast::error_code ec, size_t bytes);
  void close_too_slow();
  void do_close();
  void finish();
};

}  // namespace kova::net
