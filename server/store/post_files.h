#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/files.h"

// The files attached to posts: declared by a draft ("waiting"), then uploaded ("ready").
namespace kova::store {

void insert_file(Database& db, const FileRow& file);
// The files of the posts, in each post's order.
std::vector<FileRow> files_of_posts(Database& db, const std::vector<int64_t>& posts);
// Attachments of the post not uploaded yet.
int64_t count_waiting_files(Database& db, int64_t post);

}  // namespace kova::store
