/*
 * Lets tests upload, publish and fetch media without a network. draft_with asks the service for an
 * upload address and cuts it down to a path, send builds a request and passes it straight to the
 * matching media handler, and finalize publishes the draft through the service. Both sides share
 * the database and the media folder, so a test can act on one and check the other. Stream work
 * meant for later waits in a queue until run_later is called.
 */
#pragma once

// The service with its media port beside it, in one thread over one database: uploads go to the
// media service's handlers as the network layer would hand them over, routes to the service.
#include <vips/vips.h>

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "media/image_codec.h"
#include "media/media_service.h"
#include "service_fixture.h"

namespace kova::testing {

// Keeps the tasks a stream schedules for later, so a test runs them when it chooses.
struct DeferringSink : RecordingSink {
  std::deque<std::function<void()>> later;
  void after(std::chrono::milliseconds, std::function<void()> task) override { later.push_back(std::move(task)); }
  void run_later() {
    // The queue is taken away before the tasks run because a task may call after again, and
    // growing the deque during the loop would invalidate its iterators. One call therefore runs
    // one round; newly scheduled tasks wait for the next.
    auto due = std::move(later);
    later.clear();
    for (auto& task : due) task();
  }
};

struct MediaReply {
  int status;
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;

  // Names are compared exactly, including case, and the first match wins. A missing header looks
  // the same as an empty one.
  std::string header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return {};
  }
  std::string message() const {
    // Parsing without exceptions turns a body that is not JSON, such as image bytes, into a
    // discarded value, which is no object and so gives an empty message.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object() || !json.contains("errors") || json["errors"].empty()) return {};
    return json["errors"][0].value("message", "");
  }
};

// Pictures made for the tests with libvips.
inline std::string encoded_picture(int width, int height, const char* format) {
  VipsImage* black = nullptr;
  vips_black(&black, width, height, "bands", 3, nullptr);
  void* data = nullptr;
  size_t size = 0;
  // The suffix, such as .png, picks the encoder. The buffer is allocated for the caller, so it is
  // copied into a string and released with g_free.
  vips_image_write_to_buffer(black, format, &data, &size, nullptr);
  g_object_unref(black);
  std::string bytes(static_cast<const char*>(data), size);
  g_free(data);
  return bytes;
}

inline std::pair<int, int> picture_size(const std::string& bytes) {
  // libvips reads the string's memory without copying it, so the bytes must outlive the image.
  // Bytes it cannot load give 0 by 0, which fails a size comparison instead of crashing.
  VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
  if (!image) return {0, 0};
  const std::pair<int, int> size{vips_image_get_width(image), vips_image_get_height(image)};
  g_object_unref(image);
  return size;
}

class MediaFixture : public ServiceFixture {
 protected:
  static constexpr const char* kBase = "https://127.0.0.1:18444";
  static constexpr const char* kPage = "https://127.0.0.1:18443";
  DeferringSink deferring;
  // Declared before the service that is built on it: members are destroyed in reverse order, so
  // the service goes first.
  std::unique_ptr<media::MediaContext> media_ctx;
  std::unique_ptr<media::MediaService> media_service;
  std::vector<int64_t> videos_to_process;
  int64_t nova = 0, pixel = 0;
  std::string nova_session, pixel_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    media::start_image_library();
    hub.attach(deferring);
    ctx->settings.media = {kBase, dir / "media"};
    restart_media_port();
    nova = add_user("nova");
    pixel = add_user("pixel");
    nova_session = sign_in("nova");
    pixel_session = sign_in("pixel");
  }

  // A media service made anew over the same database and folder, as after a restart.
  void restart_media_port() {
    // The old service was built on the old context, so it goes before that context is replaced.
    media_service.reset();
    // The clock is read through a lambda at each call, so a test that moves it moves time for the
    // media port too.
    media_ctx = std::make_unique<media::MediaContext>(media::MediaContext{
        *db, media::MediaFolder(dir / "media"), [this] { return clock; },
        [this](int64_t file) { videos_to_process.push_back(file); }, {kPage}, kBase, "local"});
    media_service = std::make_unique<media::MediaService>(*media_ctx);
  }

  struct Slot {
    int64_t post = 0;
    int64_t file = 0;
    std::string path;  // the upload address without the media origin
    std::string host_id;
  };

  // A draft of the session's user with one attachment; its slot.
  Slot draft_with(const std::string& session, const std::string& type, int64_t size) {
    const auto file = codec::Record().add("filename", "upload").add("type", type).add("size", static_cast<double>(size));
    const auto drafted = post("draftPost", codec::Record().add("attachments", codec::List{file}), session);
    EXPECT_EQ(drafted.status, 200) << drafted.reason;
    const auto& pack = (*field(*drafted.body, "packs").get<codec::List>())[0];
    const auto url = text(pack, "uploadURL");
    // Checked because the substr below cuts by the length of kBase, whatever the address starts
    // with.
    EXPECT_TRUE(url.starts_with(kBase)) << url;
    return {id(*drafted.body, "id"), id(pack, "id"), url.substr(std::string_view(kBase).size()), text(pack, "hostId")};
  }

  Reply finalize(const std::string& session, int64_t draft) {
    return post("finalizePost", codec::Record().add("id", codec::Value::id(draft)), session);
  }

  MediaReply send(const std::string& method, const std::string& path, std::string body = {},
                  std::string content_type = {}, std::string content_range = {}, std::string if_none_match = {}) {
    net::Request request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    request.content_type = std::move(content_type);
    request.content_range = std::move(content_range);
    request.if_none_match = std::move(if_none_match);
    request.origin = kPage;
    std::optional<net::Response> response;
    if (method == "POST") response = media_service->handle_post(request);
    else if (method == "GET") response = media_service->handle_get(request);
    else response = media_service->handle_other(request);
    if (!response) return {405, {}, {}, {}};
    return {response->status, response->body, response->content_type, response->headers};
  }

  // Opens an awaitFile stream for the file as the holder of the session.
  void open_await(net::ConnectionId connection, int64_t file, const std::string& session) {
    net::Request upgrade;
    upgrade.path = "/await-file";
    // The opening request carries no credentials; the session and the file id follow in the first
    // frame.
    service->on_stream_open(connection, upgrade);
    const auto opening = codec::Record().add("auth", "Bearer " + session).add("request", codec::Value::id(file));
    service->on_stream_frame(connection, codec::encode(opening), true);
  }

  // The boundary XyZ has to match the one in the content type sent along. The part claims to be a
  // PNG whatever the bytes are, so JPEG and GIF uploads are tested against a wrong claim as well.
  static std::string form_with_file(const std::string& bytes, const std::string& field = "file") {
    return "--XyZ\r\nContent-Disposition: form-data; name=\"" + field +
           "\"; filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--XyZ--\r\n";
  }

  MediaReply upload_image(const std::string& path, const std::string& bytes) {
    return send("POST", path, form_with_file(bytes), "multipart/form-data; boundary=XyZ");
  }

  // A published post of nova's holding one uploaded image; its slot.
  Slot published_image(const std::string& bytes, const std::string& type = "image/jpeg") {
    auto slot = draft_with(nova_session, type, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(upload_image(slot.path, bytes).status, 200);
    EXPECT_EQ(finalize(nova_session, slot.post).status, 200);
    return slot;
  }
};

}  // namespace kova::testing
