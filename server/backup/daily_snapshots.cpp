/*
 * Keeps a folder of dated snapshots from a background thread. Each round asks for today's
 * snapshot, which costs little when it exists, and prunes the old ones; then the thread sleeps
 * until the next check or a stop request.
 */
#include "backup/daily_snapshots.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <vector>

#include "backup/database_copy.h"
#include "backup/make_backup.h"
#include "backup/utc_clock.h"

namespace kova::backup {
namespace {

namespace fs = std::filesystem;

// How often the date is looked at.
constexpr auto kCheckEvery = std::chrono::minutes(10);

void prune(const fs::path& snapshots) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(snapshots)) {
    if (entry.path().extension() == ".partial") {
      fs::remove_all(entry.path());
    } else if (entry.is_directory()) {
      kept.push_back(entry.path());
    }
  }
  // Dates as YYYY-MM-DD sort as text; newest first.
  std::sort(kept.begin(), kept.end(), std::greater<>());
  // With nine snapshots, indexes 7 and 8 are removed, the two oldest.
  for (size_t i = kSnapshotsKept; i < kept.size(); ++i) fs::remove_all(kept[i]);
}

void take_todays(const fs::path& data_dir) {
  // An exception that leaves a thread's function ends the process, so a failure is only logged and
  // the next round tries again.
  try {
    take_daily_snapshot(data_dir, utc_now("%Y-%m-%d"));
  } catch (const std::exception& error) {
    std::cerr << "daily snapshot failed: " << error.what() << std::endl;
  }
}

}  // namespace

void take_daily_snapshot(const fs::path& data_dir, const std::string& date) {
  const auto snapshots = data_dir / kSnapshotsFolder;
  if (!fs::exists(snapshots / date)) {
    fs::create_directories(snapshots);
    // When this throws, the pruning below is skipped and the older snapshots stay.
    make_backup(data_dir, snapshots / date, MediaCopy::link);
  }
  prune(snapshots);
}

DailySnapshots::DailySnapshots(fs::path data_dir)
    : thread_([data_dir = std::move(data_dir)](std::stop_token stop) {
        // The mutex guards no data; the condition variable needs one to wait on.
        std::mutex mutex;
        std::condition_variable_any wake;
        // The first snapshot is taken even when the service stops at once.
        do {
          take_todays(data_dir);
          std::unique_lock lock(mutex);
          // The predicate is never true, so only the timeout or a stop request ends the wait. The
          // jthread's destructor makes that request and then joins, without waiting out the ten
          // minutes.
          wake.wait_for(lock, stop, kCheckEvery, [] { return false; });
        } while (!stop.stop_requested());
      }) {}

}  // namespace kova::backup
