/*
 * Routes the media port's requests by path and method. Paths under /upload/ go to answer_upload,
 * where open_slot must accept the address before a handler gets the file, and for_page then fits
 * the answer to the requesting page's origin. Other GETs go to deliver, and their answers skip
 * for_page. An exception on either route is logged and answered with a 500.
 */
#include "media/media_service.h"

#include <iostream>

#include "media/answers.h"
#include "media/delivery.h"
#include "media/image_upload.h"
#include "media/upload_slot.h"
#include "media/video_upload.h"

namespace kova::media {
namespace {

// Must agree with kUploadPrefix in upload_address.cpp, which builds and parses these paths.
bool is_upload_path(std::string_view path) { return path.starts_with("/upload/"); }

}  // namespace

net::Response MediaService::for_page(net::Response response, const net::Request& request) const {
  allow_page(response, request.origin, ctx_.page_origins);
  return response;
}

// Uploads by method; a failure of the disk or the database is a 500 that leaves the slot as it was.
net::Response MediaService::answer_upload(const net::Request& request) {
  try {
    auto slot = open_slot(ctx_, request.path);
    if (auto* refused = std::get_if<net::Response>(&slot)) return std::move(*refused);
    const auto& file = std::get<store::MediaFile>(slot);
    if (request.method == "POST") return upload_image(ctx_, file, request);
    if (request.method == "PUT") return put_chunk(ctx_, file, request);
    // GET and HEAD end here, since handle_other lets only PUT and HEAD through to the uploads.
    return upload_status(ctx_, file);
  } catch (const std::exception& error) {
    // Logs the exception's text rather than request.path, because the path carries the upload
    // token.
    std::cerr << "kova-server: an upload failed: " << error.what() << std::endl;
    return refusal(500, "The upload could not be stored");
  }
}

net::Response MediaService::handle_post(const net::Request& request) {
  if (!is_upload_path(request.path)) return for_page(refusal(404, "Not Found"), request);
  return for_page(answer_upload(request), request);
}

std::optional<net::Response> MediaService::handle_get(const net::Request& request) {
  if (is_upload_path(request.path)) return for_page(answer_upload(request), request);
  try {
    if (auto delivered = deliver(ctx_, request)) return delivered;
  } catch (const std::exception& error) {
    std::cerr << "kova-server: delivery failed: " << error.what() << std::endl;
    return refusal(500, "The file could not be read");
  }
  return refusal(404, "Not Found");
}

std::optional<net::Response> MediaService::handle_other(const net::Request& request) {
  if (request.method == "OPTIONS") return preflight(request.origin, ctx_.page_origins);
  if (!is_upload_path(request.path) || (request.method != "PUT" && request.method != "HEAD")) return std::nullopt;
  auto answer = answer_upload(request);
  // HEAD runs the same status lookup as GET, then drops the body, which a HEAD answer must not
  // carry.
  if (request.method == "HEAD") answer.body.clear();
  return for_page(std::move(answer), request);
}

}  // namespace kova::media
