#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/application.h"

namespace kova::net {

struct ServerConfig {
  std::string address = "127.0.0.1";
  uint16_t port = 8443;  // 0 lets the system choose
  std::filesystem::path certificate_chain;
  std::filesystem::path private_key;
  std::optional<std::filesystem::path> ui_root;
  size_t body_limit = 1024 * 1024;
  size_t write_queue_limit = 256;
  std::vector<std::string> allowed_origins;
  // Open connections, streams included, beyond which new ones are refused: with a 503 while a
  // few refusals are in progress, closed at once past that. 0 takes the smaller of 256 and the
  // descriptor limit less a reserve for the database, the outbox and the refusals themselves.
  size_t max_connections = 0;
};

// HTTPS and secure WebSockets on one port, driven by one I/O thread.
class Server {
 public:
  Server(ServerConfig config, Application& app);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t port() const;
  // Pages of these origins may open streams and call routes; known only once the port is.
  void allow_origins(std::vector<std::string> origins);
  StreamSink& streams();
  // From now on SIGINT and SIGTERM stop the server (a second signal ends the process at once);
  // call it before announcing the server, so that no signal finds the default action.
  void stop_on_signals();
  // Serves until stop() or, when asked, a signal.
  void run(bool signals_stop);
  // Runs on the I/O thread when a signal starts the stop.
  void on_stopping(std::function<void()> task);
  // Stops accepting, tells open streams the service is going away (1001), writes the answers in
  // flight and returns from run() once they are out or a few seconds have passed. Safe from any
  // thread.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kova::net
