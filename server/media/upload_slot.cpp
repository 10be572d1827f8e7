/*
 * Turns an upload path into its file by checking the address, the token and then the expiry.
 */
#include "media/upload_slot.h"

#include "media/answers.h"
#include "media/upload_address.h"

namespace kova::media {

std::variant<store::MediaFile, net::Response> open_slot(MediaContext& ctx, std::string_view path) {
  const auto target = parse_upload_path(path);
  auto file = target ? store::find_media_file(ctx.db, target->file) : std::nullopt;
  if (!file || file->token_digest.empty() || !token_matches(target->token, file->token_digest)) {
    return refusal(404, "Unknown upload address");
  }
  // A finished slot skips the expiry check, so a late repeat of an image upload hears 409 from
  // upload_image and not 410 here.
  const bool finished = file->status != "waiting" && file->status != "uploading";
  if (!finished && file->upload_expires && *file->upload_expires < ctx.now()) {
    return refusal(410, "This upload address has expired");
  }
  return std::move(*file);
}

}  // namespace kova::media
