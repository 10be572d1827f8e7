// The daily snapshots in the data folder: one per date, the last seven kept, media files that
// never change shared by hard links and an upload still arriving copied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "backup/daily_snapshots.h"
#include "store/database.h"
#include "store/migrations.h"

namespace kova::testing {
namespace {

namespace fs = std::filesystem;

// Takes snapshots for nine dates of a small data folder, then reads the result from the file
// system: folder names, hard link counts and a file size.
TEST(DailySnapshotsTest, KeepsTheLastSevenAndSharesOnlyTheFilesThatNeverChange) {
  const fs::path data = fs::temp_directory_path() / ("kova-snapshots-test-" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "media" / "1");
  store::Database db(data / "kova.db");
  store::migrate(db);
  std::ofstream(data / "media" / "1" / "original") << "picture";
  std::ofstream(data / "media" / "1" / "upload.part") << "half a video";
  // A leftover partial folder must be gone at the end, since the listing below expects exactly
  // seven names.
  fs::create_directories(data / "snapshots" / "2030-01-01.partial");

  for (int day = 1; day <= 9; ++day) backup::take_daily_snapshot(data, "2030-01-0" + std::to_string(day));
  // Repeating a date must add neither a folder nor a link.
  backup::take_daily_snapshot(data, "2030-01-09");

  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(data / "snapshots")) kept.push_back(entry.path().filename());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"2030-01-03", "2030-01-04", "2030-01-05", "2030-01-06", "2030-01-07",
                                            "2030-01-08", "2030-01-09"}));
  // One link is the file itself and each kept snapshot adds one; the snapshots of the first two
  // days must have released theirs.
  EXPECT_EQ(fs::hard_link_count(data / "media" / "1" / "original"), 1u + backup::kSnapshotsKept);
  EXPECT_EQ(fs::hard_link_count(data / "media" / "1" / "upload.part"), 1u);
  // The copy holds the 12 bytes of "half a video".
  EXPECT_EQ(fs::file_size(data / "snapshots" / "2030-01-09" / "media" / "1" / "upload.part"), 12u);
  fs::remove_all(data);
}

}  // namespace
}  // namespace kova::testing
