#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

// The files attached to posts: declared by a draft ("waiting"), then uploaded ("ready").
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
  std::string status;  // "waiting" until uploaded, then "ready"
  std::optional<int64_t> size;
  std::optional<int64_t> width;
  std::optional<int64_t> height;
  std::optional<double> duration;  // seconds, once a video is processed
  int64_t created = 0;
  std::optional<int64_t> updated;
};

void insert_file(Database& db, const FileRow& file, const std::optional<std::string>& content = std::nullopt);
std::optional<FileRow> find_file(Database& db, int64_t id);
// The files of the posts, in each post's order.
std::vector<FileRow> files_of_posts(Database& db, const std::vector<int64_t>& posts);
// Attachments of the post not uploaded yet.
int64_t count_waiting_files(Database& db, int64_t post);

}  // namespace kova::store
