#pragma once

#include <filesystem>

#include "backup/manifest.h"

namespace kova::backup {

// Restores a backup folder into a data folder that is new or empty, after checking that the backup
// is whole: its database passes an integrity check and every media file it lists is there at its
// size. Throws BackupError saying what is wrong, leaving the data folder as empty as it was.
Manifest restore_backup(const std::filesystem::path& backup, const std::filesystem::path& data_dir);

}  // namespace kova::backup
