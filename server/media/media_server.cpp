/*
 * Assembles the media port: a database connection for requests, a video processor with its own,
 * and an HTTPS server whose thread begins with start(). Finished video uploads reach the processor
 * through the context's callback.
 */
#include "media/media_server.h"

#include "media/image_codec.h"
#include "media/limits.h"
#include "store/media.h"

namespace kova::media {

MediaServer::MediaServer(const MediaServerConfig& config)
    : db_(config.database), processor_(config.database, MediaFolder(config.folder), config.clock) {
  start_image_library();
  std::filesystem::create_directories(config.folder);
  MediaFolder(config.folder).sweep([this](int64_t file) { return store::file_exists(db_, file); });
  ctx_ = std::make_unique<MediaContext>(MediaContext{
      db_, MediaFolder(config.folder), config.clock, [this](int64_t file) { processor_.enqueue(file); },
      config.page_origins, {}, "local"});
  service_ = std::make_unique<MediaService>(*ctx_);
  net::ServerConfig server_config;
  server_config.port = config.port;
  server_config.certificate_chain = config.certificate_chain;
  server_config.private_key = config.private_key;
  server_config.body_limit = kMediaBodyLimit;
  server_ = std::make_unique<net::Server>(server_config, *service_);
  server_->allow_origins(config.page_origins);
  // With port 0 the number is known only once the server exists. The service refers to *ctx_, so
  // it sees this late assignment.
  ctx_->base = "https://127.0.0.1:" + std::to_string(server_->port());
}

MediaServer::~MediaServer() {
  // The thread uses the members, so it must end before they are destroyed; it is not joinable if
  // start() never ran.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void MediaServer::start() {
  thread_ = std::thread([this] { server_->run(false); });
}

}  // namespace kova::media
