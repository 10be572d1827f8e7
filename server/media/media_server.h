#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/media_context.h"
#include "media/media_service.h"
#include "media/video_processor.h"
#include "net/server.h"
#include "store/database.h"

namespace kova::media {

struct MediaServerConfig {
  std::filesystem::path database;
  std::filesystem::path folder;  // <data>/media
  uint16_t port = 0;             // 0 lets the system choose
  std::filesystem::path certificate_chain;
  std::filesystem::path private_key;
  std::vector<std::string> page_origins;
  std::function<int64_t()> clock;
};

// The image delivery and video services on their own HTTPS port and thread, with their own
// database connections; the service's routes and streams stay on the API port.
class MediaServer {
 public:
  explicit MediaServer(const MediaServerConfig& config);
  ~MediaServer();
  MediaServer(const MediaServer&) = delete;
  MediaServer& operator=(const MediaServer&) = delete;

  uint16_t port() const { return server_->port(); }
  const std::string& base() const { return ctx_->base; }
  // Serves on a thread of its own until stopped or destroyed.
  void start();
  // Stops as net::Server::stop() does; safe from any thread.
  void stop() { server_->stop(); }

 private:
  store::Database db_;
  VideoProcessor processor_;
  std::unique_ptr<MediaContext> ctx_;
  std::unique_ptr<MediaService> service_;
  std::unique_ptr<net::Server> server_;
  std::thread thread_;
};

}  // namespace kova::media
