/*
 * Writes and reads the JSON list that describes a backup. Reading is strict: a missing file,
 * malformed JSON, a missing field, another format number or a path leading out of the media folder
 * each end in a BackupError.
 */
#include "backup/manifest.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "backup/database_copy.h"

namespace kova::backup {
namespace {

// Written into each manifest and compared for equality on reading, so changing it makes the
// existing backups unreadable.
constexpr int kFormat = 1;

// A path that stays inside the media folder: relative, and never climbing out with "..".
bool inside_folder(const std::string& path) {
  const std::filesystem::path relative(path);
  if (path.empty() || !relative.is_relative()) return false;
  // Whole path components are compared: "a/../b" is refused while "a..b/c" passes.
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void write_manifest(const std::filesystem::path& backup, const Manifest& manifest) {
  nlohmann::json media = nlohmann::json::array();
  for (const auto& file : manifest.media) media.push_back({{"path", file.path}, {"size", file.size}});
  const nlohmann::json document = {
      {"kovaBackup", kFormat}, {"created", manifest.created}, {"database", kDatabaseFile}, {"media", media}};
  std::ofstream out(backup / kManifestFile);
  out << document.dump(1) << "\n";
  out.close();
  // Checked after closing, since buffered text may reach the disk only then and a full disk would
  // show up no earlier.
  if (!out) throw BackupError("cannot write " + (backup / kManifestFile).string());
}

Manifest read_manifest(const std::filesystem::path& backup) {
  std::ifstream in(backup / kManifestFile);
  if (!in) throw BackupError(backup.string() + " is not a KOVA backup: it holds no " + kManifestFile);
  try {
    const auto document = nlohmann::json::parse(in);
    // The BackupErrors thrown inside this block are not JSON exceptions, so they pass the handler
    // below with their own message.
    if (document.at("kovaBackup").get<int>() != kFormat) {
      throw BackupError(backup.string() + " is a backup of another format than this service reads");
    }
    Manifest manifest{document.at("created").get<std::string>(), {}};
    for (const auto& file : document.at("media")) {
      auto path = file.at("path").get<std::string>();
      // A restore joins this path to its folders, and joining an absolute path would replace the
      // folder altogether.
      if (!inside_folder(path)) throw BackupError(backup.string() + " lists a media file outside its folder: " + path);
      manifest.media.push_back({std::move(path), file.at("size").get<uintmax_t>()});
    }
    return manifest;
  } catch (const nlohmann::json::exception& error) {
    throw BackupError(backup.string() + " is not a KOVA backup: its " + kManifestFile + " cannot be read (" +
                      error.what() + ")");
  }
}

}  // namespace kova::backup
