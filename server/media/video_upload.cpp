/*
 * Receives a video in ordered chunks and tells the client where to go on. put_chunk checks the
 * range against the declared size and the stored bytes, writes the chunk at the stored offset,
 * records the new count, and after the last byte renames the part file and requests processing.
 * upload_status reports the stored count without writing, so a client can resume.
 */
#include "media/video_upload.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "media/answers.h"
#include "media/chunk_file.h"
#include "media/content_range.h"
#include "media/limits.h"

namespace kova::media {
namespace {

// Range ends are inclusive: 100 stored bytes give bytes=0-99. With nothing stored the header is
// left out, as it cannot express an empty range.
net::Response& with_stored_range(net::Response& response, int64_t stored) {
  if (stored > 0) response.headers.emplace_back("Range", "bytes=0-" + std::to_string(stored - 1));
  return response;
}

// 308 "Resume Incomplete": the bytes stored so far, and the client goes on after them.
net::Response incomplete(int64_t stored) {
  net::Response response;
  response.status = 308;
  response.reason = "Resume Incomplete";
  return with_stored_range(response, stored);
}

net::Response refusal_with_range(int status, std::string_view message, int64_t stored) {
  auto response = refusal(status, message);
  return with_stored_range(response, stored);
}

// What is safely stored: what the database acknowledged, and never more than the disk holds.
int64_t stored_bytes(MediaContext& ctx, const store::MediaFile& file) {
  return std::min(file.received, bytes_on_disk(ctx.folder.upload_part(file.id)));
}

std::optional<net::Response> range_refusal(const store::MediaFile& file, const std::optional<ContentRange>& range,
                                           size_t body_size) {
  if (!range) return refusal(400, "The chunk needs a Content-Range of bytes <first>-<last>/<total>");
  const int64_t declared = file.size.value_or(kVideoLimit);
  // Tested before the inequality below, so that a total too large answers 413 and only a smaller
  // one 400.
  if (range->total > declared || range->total > kVideoLimit) return refusal(413, "The video is larger than declared");
  if (range->total != declared) return refusal(400, "The video's size differs from the declared size");
  if (static_cast<int64_t>(body_size) != range->last - range->first + 1) {
    return refusal(400, "The chunk's length differs from its Content-Range");
  }
  return std::nullopt;
}

}  // namespace

net::Response put_chunk(MediaContext& ctx, const store::MediaFile& file, const net::Request& request) {
  if (file.supertype != "video") return refusal(400, "This address takes an image: send it with one multipart POST");
  if (file.status != "waiting" && file.status != "uploading") {
    return refusal(409, "This upload address was already used");
  }
  const auto range = parse_content_range(request.content_range);
  if (auto refused = range_refusal(file, range, request.body.size())) return *refused;
  const int64_t stored = stored_bytes(ctx, file);
  // With 100 bytes stored, 0-99 is acknowledged, 120-199 leaves a gap and 50-149 overlaps; only a
  // chunk starting at 100 is written.
  if (range->last < stored) return incomplete(stored);
  if (range->first > stored) return refusal_with_range(416, "The chunk is out of order", stored);
  if (range->first < stored) return refusal_with_range(416, "The chunk overlaps what is already stored", stored);
  write_chunk(ctx.folder.upload_part(file.id), stored, request.body);
  const int64_t now_stored = range->last + 1;
  const bool complete = now_stored == range->total;
  // Recorded only after the write, so the count does not run ahead of the file.
  store::set_received(ctx.db, file.id, now_stored, complete, ctx.now());
  if (!complete) return incomplete(now_stored);
  // Renamed before processing is requested, so the video is already at its final path when that
  // work starts.
  std::filesystem::rename(ctx.folder.upload_part(file.id), ctx.folder.original(file.id));
  ctx.process_video(file.id);
  return success({{"id", file.host_id}, {"status", "processing"}});
}

net::Response upload_status(MediaContext& ctx, const store::MediaFile& file) {
  if (file.status != "waiting" && file.status != "uploading") return success({{"id", file.host_id}});
  return incomplete(stored_bytes(ctx, file));
}

}  // namespace kova::media
