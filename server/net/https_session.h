#pragma once

#include <array>
#include <memory>
#include <optional>

#include "net/beast.h"
#include "net/server_state.h"

namespace kova::net {

// One TLS connection speaking HTTP/1.1 with keep-alive; hands itself over to a
// WebSocketSession when a stream path asks for an upgrade.
class HttpsSession : public std::enable_shared_from_this<HttpsSession> {
 public:
  // A refusing session answers its one request with 503 and closes.
  HttpsSession(tcp::socket&& socket, ServerState& state, ConnectionSlot slot, bool refusing);
  ~HttpsSession();
  void run();
  // Closes a connection taken off its waiting list, giving its place back at once.
  void close_waiting();

 private:
  TlsStream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<HttpResponse> response_;
  ServerState& state_;
  ConnectionSlot slot_;
  bool refusing_;
  // On its pool's waiting list while it waits for a request.
  IdleConnections::Ticket waiting_ = 0;
  // Set once a request is refused before it was read to its end.
  bool draining_ = false;
  size_t drained_ = 0;
  std::array<char, 16 * 1024> scratch_;

  void wait_for_request(IdleConnections::Clock::duration timeout, IdleConnections::Clock::duration grace);
  void stop_waiting();
  IdleConnections& pool();
  void on_handshake(beast::error_code ec);
  void read_next_request();
  void read_header();
  void on_header(beast::error_code ec, size_t bytes);
  void on_read(beast::error_code ec, size_t bytes);
  void upgrade(HttpRequest&& request);
  HttpResponse answer(const HttpRequest& request);
  HttpResponse answer_post(const HttpRequest& request);
  HttpResponse answer_get(const HttpRequest& request);
  static HttpResponse to_http(const HttpRequest& request, const Response& result);
  void send(HttpResponse&& response);
  void on_write(bool close, beast::error_code ec, size_t bytes);
  void do_close();
  void drain();
  void drain_more();
};

}  // namespace kova::net
