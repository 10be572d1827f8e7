#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

// Where the media services keep a file's bytes: <data>/media/<file id>/ holds the original, the
// video upload while it arrives, the image variants made so far, the HLS rendition and the
// thumbnail.
namespace kova::media {

class MediaFolder {
 public:
  explicit MediaFolder(std::filesystem::path root) : root_(std::move(root)) {}

  std::filesystem::path of(int64_t file) const { return root_ / std::to_string(file); }
  std::filesystem::path original(int64_t file) const { return of(file) / "original"; }
  std::filesystem::path upload_part(int64_t file) const { return of(file) / "upload.part"; }
  std::filesystem::path variant(int64_t file, std::string_view name) const {
    return of(file) / ("variant-" + std::string(name));
  }
  std::filesystem::path rendition(int64_t file) const { return of(file) / "hls"; }
  std::filesystem::path thumbnail(int64_t file) const { return of(file) / "thumbnail.jpg"; }

  // Removes the folders of files the database no longer holds (deleted posts and drafts).
  void sweep(const std::function<bool(int64_t)>& file_exists) const;

 private:
  std::filesystem::path root_;
};

}  // namespace kova::media
