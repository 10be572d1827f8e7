#pragma once

#include <filesystem>

#include "backup/manifest.h"
#include "backup/media_copy.h"

namespace kova::backup {

// Backs the data folder up into a new folder: kova.db (the database as one moment saw it, taken
// while the service may go on writing), media/ (the media folder's files, copied after it) and
// backup.json listing them. The folder is written beside its name and renamed into place when
// whole, so a folder of that name is always a whole backup.
Manifest make_backup(const std::filesystem::path& data_dir, const std::filesystem::path& target, MediaCopy how);

}  // namespace kova::backup
