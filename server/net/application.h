#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The narrow boundary between the network layer and the service: requests
// arrive as bytes and plain headers, answers leave as bytes. Nothing here
// depends on the HTTP or WebSocket library.
namespace kova::net {

using ConnectionId = uint64_t;

struct Request {
  std::string method;  // "GET", "POST", "PUT", "HEAD", "OPTIONS" …
  std::string path;
  std::string query;  // what follows "?" in the target, as sent
  std::string body;
  std::string content_type;
  std::string authorization;
  std::string cookie;
  std::string user_agent;
  std::string referer;
  std::string client_address;
  std::string origin;
  std::string content_range;
  std::string if_none_match;
  std::string accept_language;
};

struct Response {
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
};

// What the service may do to an open stream. Calls come from the I/O thread.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Queues one binary frame; a stream whose queue is full is closed.
  virtual void push(ConnectionId connection, std::shared_ptr<const std::string> frame) = 0;
  virtual void close(ConnectionId connection, uint16_t code, std::string reason) = 0;
  // Runs the task on the I/O thread once the delay has passed; a sink without timers runs it now.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> task) {
    (void)delay;
    task();
  }
};

// The service behind the network layer. Every call comes from the one I/O thread.
class Application {
 public:
  virtual ~Application() = default;
  virtual Response handle_post(const Request& request) = 0;
  // A page the service makes itself for a GET; nullopt leaves the path to the static files.
  virtual std::optional<Response> handle_get(const Request&) { return std::nullopt; }
  // Any other method (PUT, HEAD, OPTIONS …); nullopt answers 405 "Method Not Allowed".
  virtual std::optional<Response> handle_other(const Request&) { return std::nullopt; }
  virtual bool is_stream_path(std::string_view path) const = 0;
  virtual void on_stream_open(ConnectionId connection, const Request& request) = 0;
  virtual void on_stream_frame(ConnectionId connection, std::string_view frame, bool binary) = 0;
  virtual void on_stream_closed(ConnectionId connection) = 0;
};

}  // namespace kova::net
