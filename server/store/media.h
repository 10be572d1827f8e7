#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/files.h"

// The media services' view of the files table: one-time upload slots, what an upload has stored,
// processing results, and whether a file may be delivered.
namespace kova::store {

// The media services' name for a stored file.
using MediaFile = FileRow;

std::optional<MediaFile> find_media_file(Database& db, int64_t id);
std::optional<MediaFile> find_media_file_by_host_id(Database& db, std::string_view host_id);

void open_upload_slot(Database& db, int64_t file, std::string_view token_digest, int64_t expires);
// An image stored and decoded: ready at once.
void store_image(Database& db, int64_t file, const std::string& type, int64_t size, int64_t width, int64_t height,
                 bool animated, int64_t now);
// Video bytes acknowledged so far; "processing" once all have arrived.
void set_received(Database& db, int64_t file, int64_t received, bool complete, int64_t now);
void set_video_ready(Database& db, int64_t file, int64_t width, int64_t height, double duration, int64_t now);
void set_failed(Database& db, int64_t file, std::string_view reason, int64_t now);
// Marks the creator's uploaded image confirmed; false when there is nothing to confirm.
bool confirm_image(Database& db, int64_t file, int64_t creator, int64_t now);
std::vector<int64_t> files_processing(Database& db);
bool file_exists(Database& db, int64_t file);

// Bound to a published post or to a chat message (deleted messages drop their attachments).
bool is_deliverable(Database& db, int64_t file);
// The sender's own ready file that no post or message holds yet.
bool is_attachable(Database& db, int64_t file, int64_t user);
// The post the file is attached to, published or not.
std::optional<int64_t> post_of_file(Database& db, int64_t file);
bool is_on_published_post(Database& db, int64_t file);
// The chat of the message that holds the file, if one does.
std::optional<int64_t> chat_of_attached_file(Database& db, int64_t file);

}  // namespace kova::store
