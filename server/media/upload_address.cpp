/*
 * Makes and checks the addresses that let a holder upload to one file. Opening a slot stores the
 * token's digest and puts the token itself only into the returned address. An incoming path is
 * first split into file id and token, and the token is then hashed again to compare with the
 * stored digest.
 */
#include "media/upload_address.h"

#include <sodium.h>

#include <charconv>

#include "auth/secrets.h"
#include "store/media.h"

namespace kova::media {
namespace {

constexpr std::string_view kUploadPrefix = "/upload/";

}  // namespace

std::string open_upload_address(store::Database& db, std::string_view media_base, int64_t file, int64_t expires) {
  // the same 256 random bits, in the same 43 URL-safe characters, as a session identifier
  const auto token = auth::new_session_id();
  store::open_upload_slot(db, file, auth::digest(token), expires);
  return std::string(media_base) + std::string(kUploadPrefix) + std::to_string(file) + "/" + token;
}

std::optional<UploadTarget> parse_upload_path(std::string_view path) {
  if (!path.starts_with(kUploadPrefix)) return std::nullopt;
  path.remove_prefix(kUploadPrefix.size());
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  UploadTarget target;
  // The id must fill the whole segment: "/upload/42/abc" gives 42 and "abc", while
  // "/upload/42x/abc" and "/upload//abc" give nullopt.
  const auto [end, error] = std::from_chars(path.data(), path.data() + slash, target.file);
  if (error != std::errc() || end != path.data() + slash) return std::nullopt;
  target.token = std::string(path.substr(slash + 1));
  if (target.token.empty() || target.token.find('/') != std::string::npos) return std::nullopt;
  return target;
}

bool token_matches(std::string_view token, std::string_view stored_digest) {
  const auto offered = auth::digest(token);
  // The lengths are compared first because sodium_memcmp reads the same number of bytes from both
  // sides.
  return stored_digest.size() == offered.size() &&
         sodium_memcmp(offered.data(), stored_digest.data(), offered.size()) == 0;
}

std::string new_host_id() { return auth::new_session_id(); }

}  // namespace kova::media
