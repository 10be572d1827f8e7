// Backing up the real kova-server program's data while it serves, restoring the backup, and the
// backups it refuses to take or restore.
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "program.h"
#include "stored_messages.h"

namespace kova::testing {
namespace {

namespace fs = std::filesystem;

// Opens the database read-only and gives the first row of SQLite's integrity check, which is "ok"
// for a sound file and otherwise the first problem found. When there is no row, the connection's
// error message is returned instead, so a failed comparison shows the reason.
std::string integrity_of(const fs::path& database) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  std::string result = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                                         : sqlite3_errmsg(db);
  // The text column belongs to the statement, so it was copied into the result first; the
  // statement in turn must be finalized before the connection can close.
  sqlite3_finalize(check);
  sqlite3_close(db);
  return result;
}

// Every file under the folder with its size, by its path inside it.
std::map<std::string, uintmax_t> files_in(const fs::path& folder) {
  std::map<std::string, uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Relative paths let two folders in different places be compared directly. Only names and
    // sizes are compared, not contents.
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = entry.file_size();
  }
  return files;
}

// Adds a backup and a restore folder beside the data folder. Both are cleared but not created,
// because the backup command refuses a folder that already exists.
class BackupTest : public ProgramTest {
 protected:
  fs::path backup, restored;

  void SetUp() override {
    // Must come first: it sets the data path from which the other two are built.
    ProgramTest::SetUp();
    backup = data.string() + "-backup";
    restored = data.string() + "-restored";
    fs::remove_all(backup);
    fs::remove_all(restored);
  }
  void TearDown() override {
    fs::remove_all(backup);
    fs::remove_all(restored);
    ProgramTest::TearDown();
  }
};

TEST_F(BackupTest, ABackupTakenUnderWriteLoadRestoresEveryAcknowledgedRow) {
  // Declared outside the block because it is checked after the first program has been killed.
  std::vector<std::string> acknowledged_before_backup;
  {
    Program program(data, true);
    TlsClient client(data / "ca.pem", program.port());
    const auto nova = sign_in(client, "nova@demo.test");
    const auto chat = direct_chat(client, nova, sign_in(client, "rune@demo.test"));
    std::mutex lock;
    std::vector<std::string> acknowledged;
    std::atomic<bool> writing = true;
    // Sends "load 0", "load 1" and so on until told to stop or until a send is not answered with
    // 200. A message is listed only after its 200, so the list holds nothing the service did not
    // confirm. The client is left to this thread until the join.
    std::thread writer([&] {
      for (int i = 0; writing; ++i) {
        const auto content = "load " + std::to_string(i);
        const auto message = codec::Record().add("chat", codec::Value::id(chat)).add("content", content);
        if (client.post("/send-chat-message", codec::encode(message), nova).status != 200) break;
        const std::lock_guard guard(lock);
        acknowledged.push_back(content);
      }
    });
    auto count = [&] {
      const std::lock_guard guard(lock);
      return acknowledged.size();
    };
    while (count() < 50) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
      const std::lock_guard guard(lock);
      // Copied before the backup starts, when at least 50 messages are confirmed. Those must all
      // be in the backup; later ones may or may not be.
      acknowledged_before_backup = acknowledged;
    }
    const auto backed_up = run_command({"backup", backup.string(), "--data", data.string()});
    // Read before the writer is stopped: with 50 messages copied and 62 confirmed by now, 12
    // arrived in between.
    const auto written_during_backup = count() - acknowledged_before_backup.size();
    writing = false;
    // Joined before the assertion below, since a failed ASSERT returns from the test and
    // destroying a thread that is still joinable ends the whole process.
    writer.join();
    ASSERT_EQ(backed_up.status, 0) << backed_up.output;
    EXPECT_GT(written_during_backup, 0u) << "the backup was not taken under load";
  }

  const auto restore = run_command({"restore", backup.string(), "--data", restored.string()});
  ASSERT_EQ(restore.status, 0) << restore.output;
  EXPECT_EQ(integrity_of(restored / "kova.db"), "ok");
  const auto stored = stored_messages(restored / "kova.db");
  // Checks one direction only, as the backup may also hold messages confirmed while it ran.
  for (const auto& content : acknowledged_before_backup) EXPECT_TRUE(stored.count(content)) << content;
  EXPECT_FALSE(files_in(backup / "media").empty()) << "the demo's pictures";
  EXPECT_EQ(files_in(restored / "media"), files_in(backup / "media"));

  Program again(restored, false);
  TlsClient client(restored / "ca.pem", again.port());
  // The folder is passed because the sign-in code has to be read from the restored program's
  // outbox, not the first one's.
  EXPECT_FALSE(sign_in(client, "nova@demo.test", restored).empty());
}

TEST_F(BackupTest, RefusesWhatWouldMixOrLoseData) {
  { Program program(data, true); }
  ASSERT_EQ(run_command({"backup", backup.string(), "--data", data.string()}).status, 0);
  const auto media_files = files_in(backup / "media");
  ASSERT_FALSE(media_files.empty());
  // A real folder with files in it, so the refusal is not merely about a missing path.
  const fs::path not_a_backup = data / "media";
  const fs::path incomplete = data.string() + "-incomplete";
  fs::remove_all(incomplete);
  fs::copy(backup, incomplete, fs::copy_options::recursive);
  // Removes one media file from a copy of the backup, leaving the backup itself whole for the
  // other cases. The assertion above guarantees there is a first file.
  fs::remove(incomplete / "media" / media_files.begin()->first);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // The cases lean on the state around them: the fourth needs the backup made above, and the last
  // needs the refused restores before it to have put no database in the restore folder.
  const std::vector<Case> cases = {
      {"restore into a folder in use", {"restore", backup.string(), "--data", data.string()}, "is not empty"},
      {"restore from a folder that is no backup", {"restore", not_a_backup.string(), "--data", restored.string()},
       "is not a KOVA backup"},
      {"restore from a backup missing a file", {"restore", incomplete.string(), "--data", restored.string()},
       "the backup is incomplete"},
      {"back up over an earlier backup", {"backup", backup.string(), "--data", data.string()}, "already exists"},
      {"back up a folder with no database", {"backup", incomplete.string() + "-new", "--data", restored.string()},
       "no database at"},
  };
  // Taken after the successful backup, so any difference found later comes from the refused
  // commands.
  const auto data_files = files_in(data);
  for (const auto& c : cases) {
    const auto result = run_command(c.args);
    // Requires a normal exit with status 1; a crash or a kill by signal would not count as a
    // refusal.
    EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 1) << c.name << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << ": " << result.output;
  }
  EXPECT_EQ(files_in(data), data_files) << "a refused command changed the data folder";
  EXPECT_TRUE(!fs::exists(restored) || fs::is_empty(restored)) << "a refused restore left files behind";
  EXPECT_FALSE(fs::exists(incomplete.string() + "-new")) << "a refused backup left a folder behind";
  // TearDown does not cover this folder, so the test removes it itself.
  fs::remove_all(incomplete);
}

TEST_F(BackupTest, TheServiceSnapshotsItsDataAsItStartsUnlessTurnedOff) {
  for (const bool on : {true, false}) {
    // Each round starts from an empty folder; otherwise the snapshot from the "on" round would
    // still be there when the "off" round checks that none exists.
    fs::remove_all(data);
    {
      Program program(data, true, {"--daily-snapshots", on ? "on" : "off"});
      // Ends the program with SIGTERM and waits for it, so the folder is inspected only once
      // nothing is writing to it.
      EXPECT_EQ(program.stop(), 0);
    }
    if (!on) {
      EXPECT_FALSE(fs::exists(data / "snapshots"));
      continue;
    }
    std::vector<fs::path> snapshots;
    for (const auto& entry : fs::directory_iterator(data / "snapshots")) snapshots.push_back(entry.path());
    // An ASSERT, because the checks below index the first snapshot.
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(fs::exists(snapshots[0] / "backup.json"));
    EXPECT_EQ(integrity_of(snapshots[0] / "kova.db"), "ok");
    EXPECT_FALSE(files_in(snapshots[0] / "media").empty());
  }
}

}  // namespace
}  // namespace kova::testing
