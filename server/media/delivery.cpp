/*
 * Answers GET requests for stored images and videos. deliver picks the branch by path; both look
 * the file up through deliverable, read its bytes from the media folder and wrap them with
 * immutable, which sets the caching headers. Image variants are made on first request and read
 * from disk afterwards, while video parts are only read. A failed lookup or read becomes the same
 * plain 404.
 */
#include "media/delivery.h"

#include <regex>
#include <sstream>

#include "media/answers.h"
#include "media/file_io.h"
#include "media/image_codec.h"
#include "media/variants.h"
#include "store/media.h"

namespace kova::media {
namespace {

constexpr std::string_view kVideoPrefix = "/video/";
constexpr std::string_view kPlaylistType = "application/vnd.apple.mpegurl";

net::Response not_found() { return refusal(404, "Not Found"); }

// "/a/b" gives "a" and "b"; a trailing slash gives an empty last part, so "/a/" has two. The parts
// are views into the path and must not outlive it.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    path.remove_prefix(1);
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
  }
  return parts;
}

// Unknown, not yet ready and not deliverable all give nullopt, so the 404 does not reveal which it
// was.
std::optional<store::MediaFile> deliverable(MediaContext& ctx, std::string_view host_id) {
  auto file = store::find_media_file_by_host_id(ctx.db, host_id);
  if (!file || file->status != "ready" || !store::is_deliverable(ctx.db, file->id)) return std::nullopt;
  return file;
}

// The tag has to change whenever the bytes could differ, because clients may keep the answer for a
// year (31536000 seconds) without asking again. Unlike allow_page, this opens the answer to pages
// of any origin.
net::Response immutable(const net::Request& request, std::string bytes, std::string type, const std::string& tag) {
  net::Response response;
  const auto etag = "\"" + tag + "\"";
  // A match sends no body, but the headers below go out in both cases. The comparison is with the
  // whole header, so a list of several tags gets the full answer.
  if (request.if_none_match == etag) {
    response.status = 304;
    response.reason = status_reason(304);
  } else {
    response.body = std::move(bytes);
    response.content_type = std::move(type);
  }
  response.headers = {{"Cache-Control", "public, max-age=31536000, immutable"},
                      {"ETag", etag},
                      {"Access-Control-Allow-Origin", "*"},
                      {"Cross-Origin-Resource-Policy", "cross-origin"}};
  return response;
}

// The variant's bytes, made once and kept beside the original.
std::optional<EncodedImage> variant_bytes(MediaContext& ctx, const store::MediaFile& file, const Variant& variant) {
  const auto original = ctx.folder.original(file.id);
  // A max_side of 0 asks for the original. Animated files are also sent as they are, whatever the
  // variant.
  if (variant.max_side == 0 || file.animated) {
    auto bytes = read_whole_file(original);
    if (!bytes) return std::nullopt;
    return EncodedImage{std::move(*bytes), file.type};
  }
  const auto kept = ctx.folder.variant(file.id, variant.name);
  // The kept file does not record its type, so it is worked out again here: JPEG and WebP stay,
  // anything else is PNG. This must agree with the type fit_within returns, or the first answer
  // and later ones would differ.
  const auto saved_type = file.type == "image/jpeg" || file.type == "image/webp" ? file.type : "image/png";
  if (auto bytes = read_whole_file(kept)) return EncodedImage{std::move(*bytes), saved_type};
  auto made = fit_within(original, file.type, variant.max_side);
  // Empty bytes mean the image could not be made. Nothing is kept, so the next request tries
  // again.
  if (made.bytes.empty()) return std::nullopt;
  write_whole_file(kept, made.bytes);
  return made;
}

net::Response deliver_image(MediaContext& ctx, const net::Request& request, std::string_view host_id,
                            std::string_view variant_name) {
  const auto variant = find_variant(variant_name);
  // The variant is checked first, so an unknown name costs no database lookup.
  const auto file = variant ? deliverable(ctx, host_id) : std::nullopt;
  if (!file || file->supertype != "image") return not_found();
  auto image = variant_bytes(ctx, *file, *variant);
  if (!image) return not_found();
  // The variant's name is part of the tag, since one host id stands for several different images.
  return immutable(request, std::move(image->bytes), std::move(image->type),
                   file->host_id + "-" + std::string(variant->name));
}

// The master playlist names its renditions relative to its own folder; served from
// /video/<host id>.m3u8, they are named under the host id's folder instead.
std::string master_playlist(const std::string& written, std::string_view host_id) {
  std::istringstream lines(written);
  std::string line, out;
  while (std::getline(lines, line)) {
    // For host id "abc", the line "720p/index.m3u8" becomes "abc/720p/index.m3u8", which a player
    // resolves against /video/. Tags and comments start with '#' and pass unchanged, as do empty
    // lines.
    if (!line.empty() && line[0] != '#') out += std::string(host_id) + "/";
    out += line + "\n";
  }
  return out;
}

// Maps the path after the host id to a file and its content type. The names come from the request
// and end up in a disk path, so only the thumbnail, two rendition folders and names matching the
// whole pattern get through: "720p/seg_12.ts" does, "720p/seg_123456.ts" has a digit too many.
std::optional<std::pair<std::filesystem::path, std::string>> video_part(MediaContext& ctx, int64_t file,
                                                                         const std::vector<std::string_view>& rest) {
  static const std::regex rendition_file(R"((index\.m3u8|seg_\d{1,5}\.ts))");
  if (rest.size() == 1 && rest[0] == "thumbnail.jpg") return std::pair{ctx.folder.thumbnail(file), "image/jpeg"};
  if (rest.size() != 2 || (rest[0] != "720p" && rest[0] != "360p")) return std::nullopt;
  const std::string name(rest[1]);
  if (!std::regex_match(name, rendition_file)) return std::nullopt;
  const auto type = name.ends_with(".ts") ? "video/mp2t" : std::string(kPlaylistType);
  return std::pair{ctx.folder.rendition(file) / std::string(rest[0]) / name, type};
}

net::Response deliver_video(MediaContext& ctx, const net::Request& request, std::string_view rest_of_path) {
  auto parts = split_path(rest_of_path);
  if (parts.size() == 1 && parts[0].ends_with(".m3u8")) {
    // Drops the five characters of ".m3u8", leaving the host id.
    const auto host_id = parts[0].substr(0, parts[0].size() - 5);
    const auto file = deliverable(ctx, host_id);
    const auto written = file ? read_whole_file(ctx.folder.rendition(file->id) / "master.m3u8") : std::nullopt;
    if (!written) return not_found();
    return immutable(request, master_playlist(*written, host_id), std::string(kPlaylistType),
                     file->host_id + "-master");
  }
  // A part needs the host id and at least one name after it; a bare host id is a 404.
  const auto file = parts.size() >= 2 ? deliverable(ctx, parts[0]) : std::nullopt;
  if (!file || file->supertype != "video") return not_found();
  const auto part = video_part(ctx, file->id, {parts.begin() + 1, parts.end()});
  auto bytes = part ? read_whole_file(part->first) : std::nullopt;
  if (!bytes) return not_found();
  // The whole path goes into the tag, so "abc/720p/index.m3u8" gets "abc-720p-index.m3u8" and no
  // two parts of a video share one.
  auto tag = file->host_id;
  for (auto it = parts.begin() + 1; it != parts.end(); ++it) tag += "-" + std::string(*it);
  return immutable(request, std::move(*bytes), part->second, tag);
}

}  // namespace

// A path under /video/ is always answered here, if need be with a 404. Any other path must have
// exactly three parts and start with the account hash; otherwise nullopt leaves the answer to the
// caller.
std::optional<net::Response> deliver(MediaContext& ctx, const net::Request& request) {
  if (request.path.starts_with(kVideoPrefix)) {
    // Keeps the prefix's last slash, because split_path drops the first character of what it is
    // given.
    return deliver_video(ctx, request, std::string_view(request.path).substr(kVideoPrefix.size() - 1));
  }
  const auto parts = split_path(request.path);
  if (parts.size() != 3 || parts[0] != ctx.account_hash) return std::nullopt;
  return deliver_image(ctx, request, parts[1], parts[2]);
}

}  // namespace kova::media
