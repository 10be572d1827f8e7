#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/database.h"

// One-time upload addresses: <media base>/upload/<file id>/<token>. The token is 256 random bits;
// the database keeps only its digest, and it is never logged.
namespace kova::media {

struct UploadTarget {
  int64_t file = 0;
  std::string token;
};

// Opens the file's upload slot until `expires` and gives its address.
std::string open_upload_address(store::Database& db, std::string_view media_base, int64_t file, int64_t expires);
// The file and token an upload path names.
std::optional<UploadTarget> parse_upload_path(std::string_view path);
// Whether the token is the one the slot was opened with (compared in constant time).
bool token_matches(std::string_view token, std::string_view stored_digest);
// The name a file goes by in delivery addresses: random, so that addresses cannot be guessed.
std::string new_host_id();

}  // namespace kova::media
