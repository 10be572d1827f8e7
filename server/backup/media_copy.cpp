#include "backup/media_copy.h"

#include "backup/database_copy.h"

namespace kova::backup {
namespace {

namespace fs = std::filesystem;

// The one media file written in place rather than replaced whole (see media/media_folder.h): a
// video upload while its chunks arrive. A hard link to it would go on growing.
bool written_in_place(const fs::path& file) { return file.filename() == "upload.part"; }

// False when the file went away before it could be copied.
bool copy_one(const fs::path& from, const fs::path& to, MediaCopy how) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) throw BackupError("cannot create " + to.parent_path().string() + ": " + error.message());
  if (how == MediaCopy::link && !written_in_place(from)) {
    fs::create_hard_link(from, to, error);
    if (!error) return true;
  }
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error == std::errc::no_such_file_or_directory && !fs::exists(from)) return false;
  if (error) throw BackupError("cannot copy " + from.string() + ": " + error.message());
  return true;
}

}  // namespace

std::vector<MediaFile> copy_media(const fs::path& from, const fs::path& to, MediaCopy how) {
  std::vector<MediaFile> copied;
  if (!fs::is_directory(from)) return copied;
  for (const auto& entry : fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied)) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const auto relative = fs::relative(entry.path(), from);
    if (!copy_one(entry.path(), to / relative, how)) continue;
    copied.push_back({relative.generic_string(), fs::file_size(to / relative)});
  }
  return copied;
}

}  // namespace kova::backup
