#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kova::backup {

// One file of the media folder, by its path inside the folder ("123/original").
struct MediaFile {
  std::string path;
  uintmax_t size = 0;
};

enum class MediaCopy {
  copy,  // a copy of every file: a backup taken elsewhere
  link,  // hard links where the files never change: a snapshot beside the data
};

// Copies every regular file under `from` to the same place under `to` and lists what it copied.
// A file that goes away while the folder is copied is left out.
std::vector<MediaFile> copy_media(const std::filesystem::path& from, const std::filesystem::path& to, MediaCopy how);

}  // namespace kova::backup
