#pragma once

#include "media/media_context.h"
#include "net/application.h"

namespace kova::media {

// The media port: one-time uploads (POST an image, PUT video chunks, HEAD/GET what is stored),
// the preflight pages send before a chunk, and delivery. No routes and no streams live here.
class MediaService final : public net::Application {
 public:
  explicit MediaService(MediaContext& ctx) : ctx_(ctx) {}

  net::Response handle_post(const net::Request& request) override;
  std::optional<net::Response> handle_get(const net::Request& request) override;
  std::optional<net::Response> handle_other(const net::Request& request) override;
  bool is_stream_path(std::string_view) const override { return false; }
  void on_stream_open(net::ConnectionId, const net::Request&) override {}
  void on_stream_frame(net::ConnectionId, std::string_view, bool) override {}
  void on_stream_closed(net::ConnectionId) override {}

 private:
  MediaContext& ctx_;

  net::Response for_page(net::Response response, const net::Request& request) const;
  net::Response answer_upload(const net::Request& request);
};

}  // namespace kova::media
