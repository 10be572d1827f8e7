#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/columns.h"

// A stored file: an attachment of a post or a chat message, as the posts and the media services
// see it (its upload slot, what an upload has stored, what processing found).
namespace kova::store {

struct FileRow {
  int64_t id = 0;
  int64_t creator = 0;
  std::optional<int64_t> post;
  int64_t position = 0;
  std::optional<std::string> filename;
  std::string type;       // the media type
  std::string supertype;  // "image" or "video"
  std::string host;
  std::string host_id;
  // "waiting" (slot open), "uploading" (video chunks arriving), "processing", "ready", "failed"
  std::string status;
  std::optional<int64_t> size;  // declared, then the stored size
  std::optional<int64_t> width;
  std::optional<int64_t> height;
  std::optional<double> duration;  // seconds, once a video is processed
  std::string token_digest;        // of the one-time upload address
  std::optional<int64_t> upload_expires;
  int64_t received = 0;
  std::optional<std::string> failure;
  bool animated = false;
  int64_t created = 0;
  std::optional<int64_t> updated;

  bool operator==(const FileRow&) const = default;
};

// A post's draft declares its files; the upload slot and what follows are kept by the media
// services' own statements.
inline constexpr Table kFilesTable{
    "files",
    column<&FileRow::id>("id"),
    column<&FileRow::creator>("creator"),
    column<&FileRow::post>("post"),
    column<&FileRow::position>("position"),
    column<&FileRow::filename>("filename"),
    column<&FileRow::type>("type"),
    column<&FileRow::supertype>("supertype"),
    column<&FileRow::host>("host"),
    column<&FileRow::host_id>("host_id"),
    column<&FileRow::status>("status"),
    column<&FileRow::size>("size"),
    column<&FileRow::width>("width"),
    column<&FileRow::height>("height"),
    kept<&FileRow::duration>("duration"),
    kept<&FileRow::token_digest>("upload_token"),
    kept<&FileRow::upload_expires>("upload_expires"),
    kept<&FileRow::received>("received"),
    kept<&FileRow::failure>("failure"),
    kept<&FileRow::animated>("animated"),
    column<&FileRow::created>("created"),
    column<&FileRow::updated>("updated"),
};

}  // namespace kova::store
