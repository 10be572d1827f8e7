/*
 * Answers the POST that fills an image slot. The checks run from cheap to costly: the slot's kind
 * and state, the form, the byte count, then a full decode. Only an image that passes them all is
 * written to disk and then recorded in the database. The success answer lists one delivery address
 * for each entry of kVariants.
 */
#include "media/image_upload.h"

#include <nlohmann/json.hpp>

#include "media/answers.h"
#include "media/file_io.h"
#include "media/image_codec.h"
#include "media/limits.h"
#include "media/multipart.h"
#include "media/variants.h"

namespace kova::media {
namespace {

std::optional<net::Response> size_refusal(const store::MediaFile& file, size_t size) {
  if (size == 0) return refusal(400, "The file is empty");
  if (static_cast<int64_t>(size) > kImageLimit) return refusal(413, "The file is larger than 10 MiB");
  // The declared size is an upper bound, not an exact match: with 5000 declared, 4000 bytes pass
  // and 5001 are refused.
  if (file.size && static_cast<int64_t>(size) > *file.size) return refusal(413, "The file is larger than declared");
  return std::nullopt;
}

nlohmann::json variant_addresses(const MediaContext& ctx, const std::string& host_id) {
  auto addresses = nlohmann::json::array();
  for (const auto& variant : kVariants) {
    addresses.push_back(ctx.base + "/" + ctx.account_hash + "/" + host_id + "/" + std::string(variant.name));
  }
  return addresses;
}

}  // namespace

net::Response upload_image(MediaContext& ctx, const store::MediaFile& file, const net::Request& request) {
  if (file.supertype != "image") return refusal(400, "This address takes a video: send it in chunks with PUT");
  if (file.status != "waiting") return refusal(409, "This upload address was already used");
  const auto form = form_part(request.content_type, request.body, "file");
  if (const auto* problem = std::get_if<std::string>(&form)) return refusal(400, *problem);
  const auto& part = std::get<FormPart>(form);
  if (auto refused = size_refusal(file, part.content.size())) return *refused;
  const auto inspected = inspect_image(part.content);
  if (const auto* problem = std::get_if<std::string>(&inspected)) {
    // The wording of inspect_image's refusal picks the status, so rewording its megapixel message
    // would turn this 400 into a 415.
    return refusal(problem->starts_with("The image is too large") ? 400 : 415, *problem);
  }
  const auto& facts = std::get<ImageFacts>(inspected);
  // The bytes reach the disk before the row is stored, so a failed write throws before store_image
  // can record an image that is not there.
  write_whole_file(ctx.folder.original(file.id), part.content);
  store::store_image(ctx.db, file.id, facts.type, static_cast<int64_t>(part.content.size()), facts.width,
                     facts.height, facts.animated, ctx.now());
  return success({{"id", file.host_id},
                  {"filename", part.filename},
                  {"uploaded", ctx.now()},
                  {"requireSignedURLs", false},
                  {"variants", variant_addresses(ctx, file.host_id)}});
}

}  // namespace kova::media
