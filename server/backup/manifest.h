#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "backup/media_copy.h"

namespace kova::backup {

// backup.json: what a backup folder holds beside it, so a restore can tell a whole backup from a
// broken or foreign folder.
struct Manifest {
  std::string created;  // UTC, ISO 8601
  std::vector<MediaFile> media;
};

constexpr const char* kManifestFile = "backup.json";
constexpr const char* kDatabaseFile = "kova.db";
constexpr const char* kMediaFolder = "media";

void write_manifest(const std::filesystem::path& backup, const Manifest& manifest);
// Throws BackupError saying what is wrong when the folder holds no readable manifest.
Manifest read_manifest(const std::filesystem::path& backup);

}  // namespace kova::backup
