/*
 * Restores a backup in two phases: everything is checked while the data folder is still untouched,
 * then the database and the listed media are copied. The manifest decides which media files are
 * checked and copied; others in the backup are passed over.
 */
#include "backup/restore_backup.h"

#include "backup/database_copy.h"

namespace kova::backup {
namespace {

namespace fs = std::filesystem;

void check_whole(const fs::path& backup, const Manifest& manifest) {
  if (const auto integrity = integrity_of(backup / kDatabaseFile); integrity != "ok") {
    throw BackupError("the backup's database fails its integrity check: " + integrity);
  }
  for (const auto& file : manifest.media) {
    const auto path = backup / kMediaFolder / file.path;
    std::error_code error;
    // On failure file_size returns the largest uintmax_t and sets the error. The call stands on
    // the left of || so that the error is set before it is read.
    if (fs::file_size(path, error) != file.size || error) {
      throw BackupError("the backup is incomplete: " + path.string() + " is missing or not the size it was");
    }
  }
}

void copy_into(const fs::path& backup, const Manifest& manifest, const fs::path& data_dir) {
  fs::copy_file(backup / kDatabaseFile, data_dir / kDatabaseFile);
  for (const auto& file : manifest.media) {
    const auto to = data_dir / kMediaFolder / file.path;
    // Listed paths may have folders of their own, as in "123/original", and copy_file does not
    // create them.
    fs::create_directories(to.parent_path());
    fs::copy_file(backup / kMediaFolder / file.path, to);
  }
}

// Removes the contents but keeps the folder itself. Errors are ignored so that the caller can
// still report the failed copy.
void empty(const fs::path& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace

Manifest restore_backup(const fs::path& backup, const fs::path& data_dir) {
  if (fs::exists(data_dir) && !(fs::is_directory(data_dir) && fs::is_empty(data_dir))) {
    throw BackupError(data_dir.string() + " is not empty: a backup is restored only into a new or empty data folder");
  }
  const auto manifest = read_manifest(backup);
  // Must come before the folder is created, so that a broken backup changes nothing.
  check_whole(backup, manifest);
  fs::create_directories(data_dir);
  fs::permissions(data_dir, fs::perms::owner_all);
  try {
    copy_into(backup, manifest, data_dir);
  } catch (const fs::filesystem_error& error) {
    empty(data_dir);
    throw BackupError(std::string("cannot restore: ") + error.what());
  }
  return manifest;
}

}  // namespace kova::backup
