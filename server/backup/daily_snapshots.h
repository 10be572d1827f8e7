#pragma once

#include <filesystem>
#include <string>
#include <thread>

namespace kova::backup {

// The snapshots folder inside the data folder, and how many daily snapshots it keeps.
constexpr const char* kSnapshotsFolder = "snapshots";
constexpr size_t kSnapshotsKept = 7;

// Backs the data folder up into snapshots/<date>/ (the media files hard-linked: they are never
// changed once written) unless that snapshot exists, then removes all but the last seven and any
// snapshot left half-made. Throws BackupError when the snapshot cannot be made.
void take_daily_snapshot(const std::filesystem::path& data_dir, const std::string& date);

// Takes the day's snapshot (UTC date) at start and whenever the date has changed, on a thread of
// its own with its own database connection, until destroyed.
class DailySnapshots {
 public:
  explicit DailySnapshots(std::filesystem::path data_dir);

 private:
  std::jthread thread_;
};

}  // namespace kova::backup
