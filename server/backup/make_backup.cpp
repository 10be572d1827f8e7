/*
 * Builds a backup in a ".partial" folder beside the target and renames it once the database, the
 * media and the manifest are all written.
 */
#include "backup/make_backup.h"

#include "backup/database_copy.h"
#include "backup/utc_clock.h"

namespace kova::backup {
namespace {

namespace fs = std::filesystem;

Manifest fill(const fs::path& data_dir, const fs::path& folder, MediaCopy how) {
  copy_database(data_dir / kDatabaseFile, folder / kDatabaseFile);
  Manifest manifest{utc_now("%Y-%m-%dT%H:%M:%SZ"), copy_media(data_dir / kMediaFolder, folder / kMediaFolder, how)};
  // Written last, because it lists what copy_media reports as copied.
  write_manifest(folder, manifest);
  return manifest;
}

}  // namespace

Manifest make_backup(const fs::path& data_dir, const fs::path& target, MediaCopy how) {
  if (fs::exists(target) && !(fs::is_directory(target) && fs::is_empty(target))) {
    throw BackupError(target.string() + " already exists: a backup goes into a new or empty folder");
  }
  const fs::path partial = target.string() + ".partial";
  std::error_code ignored;
  // Clears what an interrupted run left under the same name.
  fs::remove_all(partial, ignored);
  fs::create_directories(partial);
  // Access is narrowed to the owner before any data is written.
  fs::permissions(partial, fs::perms::owner_all);
  try {
    auto manifest = fill(data_dir, partial, how);
    fs::rename(partial, target);
    return manifest;
  } catch (...) {
    // Errors of the clean-up are ignored so that the original one reaches the caller.
    fs::remove_all(partial, ignored);
    throw;
  }
}

}  // namespace kova::backup
