/*
 * Turns image uploads and file lookups into rows of the file store. An image starts as a waiting
 * row with a time-limited upload address, and a later call confirms it. Readers then get the row
 * as a record, either once through getFile or through an awaitFile stream, which polls the row
 * until its status is ready or failed. The routes share no state in memory: what passes between
 * them is the row in ctx.db, found again by its id. Message attachments and the settings page are
 * served from here as well.
 */
#include "routes/media.h"

#include <nlohmann/json.hpp>

#include "media/delivery_addresses.h"
#include "media/limits.h"
#include "media/upload_address.h"
#include "routes/chat_access.h"
#include "routes/fields.h"
#include "routes/post_access.h"
#include "routes/route_error.h"
#include "store/media.h"
#include "store/post_files.h"

namespace kova::routes {
namespace {

using codec::Record;
using codec::Value;

// How often an open awaitFile stream looks at its file (uploads finish on the media port's threads).
constexpr auto kAwaitPollInterval = std::chrono::milliseconds(200);

// The known reasons. Only PostAttachment gets a slot; the other four are refused with a message,
// and a reason outside the list gets a bare 400. The longest, ActiveChannelBackground, has 23
// characters and so fits the 25 allowed when the field is read.
constexpr std::array kImageUploadReasons = {"PostAttachment", "ChannelLogo", "ProfilePicture",
                                            "ActiveChannelBackground", "AwayChannelBackground"};

// Leaves the key out when there is no number, so a reader sees a missing field and not a null or a
// zero.
void add_number(Record& r, const char* key, const std::optional<int64_t>& number) {
  if (number) r.add(key, Value::number(static_cast<double>(*number)));
}

// Builds the one shape in which both getFile and awaitFile show a file. Optional columns appear
// only when they are set.
Value file_record(const Context& ctx, const store::MediaFile& f) {
  Record r;
  r.add("id", Value::id(f.id));
  r.add("creator", Value::id(f.creator));
  if (f.post) r.add("post", Value::id(*f.post));
  r.add("type", f.type);
  r.add("supertype", f.supertype);
  r.add("host", "local");
  r.add("hostId", f.host_id);
  r.add("status", f.status);
  add_number(r, "size", f.size);
  add_number(r, "width", f.width);
  add_number(r, "height", f.height);
  if (f.duration) r.add("duration", Value::number(*f.duration));
  // The thumbnail address is computed from the host id and not stored, so it is offered only once
  // the video is ready.
  if (f.supertype == "video" && f.status == "ready") {
    r.add("thumbnail", media::video_thumbnail_address(ctx.settings.media.base, f.host_id));
  }
  r.add("created", codec::Date{f.created});
  if (f.updated) r.add("updated", codec::Date{*f.updated});
  return r;
}

// A slot for one image that no draft declared (a chat message's attachment).
RouteReply authorize_image_upload(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto reason = fields.text("reason", 1, 25);
  if (std::find(kImageUploadReasons.begin(), kImageUploadReasons.end(), reason) == kImageUploadReasons.end()) fail(400);
  if (reason != "PostAttachment") fail(400, "Only attachments can be uploaded");
  store::FileRow file;
  file.id = ctx.new_id();
  file.creator = call.user();
  file.type = "application/octet-stream";  // what the upload turns out to be replaces it
  file.supertype = "image";
  file.host = "local";
  file.host_id = media::new_host_id();
  file.status = "waiting";
  // The real size is unknown at this point, so the row carries the image limit.
  file.size = media::kImageLimit;
  file.created = ctx.now();
  // The row and its upload address are committed together; otherwise a failure between the two
  // could leave a file nobody can upload to.
  store::Transaction tx(ctx.db);
  store::insert_file(ctx.db, file);
  const auto url =
      media::open_upload_address(ctx.db, ctx.settings.media.base, file.id, ctx.now() + media::kUploadSlotLifetimeMs);
  tx.commit();
  return {Record().add("id", Value::id(file.id)).add("url", url), {}};
}

// Passes the caller's id along with the file's, and turns a refusal by the store into a 404
// without saying why.
RouteReply confirm_image_upload(Context& ctx, const RouteCall& call) {
  if (!store::confirm_image(ctx.db, read_id(call.request), call.user(), ctx.now())) fail(404);
  return {};
}

// The creator sees their file; others when it belongs to a post they may see or to a message of a
// chat they read.
bool may_read(Context& ctx, const store::MediaFile& file, int64_t user) {
  // The checks run from the creator to the post to the chat. Once a file has a post, that post
  // alone decides and the chat is not consulted.
  if (file.creator == user) return true;
  if (const auto post = store::post_of_file(ctx.db, file.id)) {
    return store::post_visible_to(ctx.db, *post, post_viewer(ctx, user));
  }
  const auto chat_id = store::chat_of_attached_file(ctx.db, file.id);
  const auto chat = chat_id ? store::find_chat(ctx.db, *chat_id) : std::nullopt;
  return chat && reads_chat(ctx, *chat, user);
}

// A missing file and a forbidden one both answer 404, so the caller cannot tell whether an id
// exists.
RouteReply get_file(Context& ctx, const RouteCall& call) {
  const auto file = store::find_media_file(ctx.db, read_id(call.request));
  if (!file || !may_read(ctx, *file, call.user())) fail(404);
  return {file_record(ctx, *file), {}};
}

// Takes the id bare or as `id` of a record. The number it returns is the file id report_when_done
// works on; a string is the reason for refusing. Unlike getFile, it admits only the creator.
std::variant<int64_t, std::string> open_await_stream(Context& ctx, const codec::Value& request, int64_t user) {
  const auto id = request.is<codec::Record>() ? Fields(request).id("id") : read_id(request);
  const auto file = store::find_media_file(ctx.db, id);
  if (!file || file->creator != user) return std::string("Not Found");
  return file->id;
}

// Sends the one item the stream carries once the file is ready or failed, then closes it; until
// then looks again after a pause, for as long as the stream stays open.
void report_when_done(Context& ctx, net::ConnectionId connection, int64_t id) {
  // Ends the chain of timed looks once the listener has gone; without this check the file would be
  // polled on after the connection closed.
  if (!ctx.hub.is_listening(connection)) return;
  const auto file = store::find_media_file(ctx.db, id);
  // The row is read anew at each look, so a file deleted while someone waits ends the stream here.
  if (!file) return ctx.hub.close(connection, 1000, "Not Found");
  if (file->status == "ready") {
    ctx.hub.send(connection, file_record(ctx, *file));
    return ctx.hub.close(connection, 1000, "Ready");
  }
  // A failure travels as an ordinary item holding 409 and its text. The close code stays 1000, as
  // for success, so a client has to read the item to tell the two apart.
  if (file->status == "failed") {
    ctx.hub.send(connection, Record()
                                 .add("status", Value::number(409))
                                 .add("error", file->failure.value_or("The file could not be processed")));
    return ctx.hub.close(connection, 1000, "Conflict");
  }
  // One look schedules at most one more. The connection and id are copied into the callback, but
  // ctx is held by reference and must outlive the timer.
  ctx.hub.after(kAwaitPollInterval, [&ctx, connection, id] { report_when_done(ctx, connection, id); });
}

}  // namespace

// Looks for each id among those before it: in 5, 7, 5 the last 5 is found at the first position,
// not its own, and the call ends with 400. An empty list passes.
void check_message_attachments(Context& ctx, const std::vector<int64_t>& files, int64_t user) {
  for (auto file = files.begin(); file != files.end(); ++file) {
    if (std::find(files.begin(), file, *file) != file || !store::is_attachable(ctx.db, *file, user)) {
      fail(400, "Unknown or unavailable attachment");
    }
  }
}

void add_media_routes(RouteTable& table, streams::StreamGate& gate) {
  table.add("authorizeImageUpload", authorize_image_upload);
  table.add("confirmImageUpload", confirm_image_upload);
  table.add("getFile", get_file);
  gate.add_topic_route("awaitFile", {streams::Stream::file_ready, open_await_stream, report_when_done});
}

// Returns nullopt for another path, which leaves the request to be answered elsewhere. Images and
// videos share one base address, and the account hash is the same "local" that file_record gives
// as host.
std::optional<net::Response> media_settings_page(const Context& ctx, const net::Request& request) {
  if (request.path != "/media-settings.json") return std::nullopt;
  net::Response response;
  response.content_type = "application/json";
  response.body = nlohmann::json{{"imageDeliveryBase", ctx.settings.media.base},
                                 {"imageAccountHash", "local"},
                                 {"videoBase", ctx.settings.media.base}}
                      .dump();
  return response;
}

}  // namespace kova::routes
