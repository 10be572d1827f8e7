/*
 * Copies an SQLite database that may be in use and proves the copy readable. The source is opened
 * read-only, its pages are moved into the target, the target is closed, and the copy is then
 * opened afresh for the integrity check. Connections close themselves when they leave scope, also
 * when a BackupError is thrown.
 */
#include "backup/database_copy.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

namespace kova::backup {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// A writer holding the database this long at a time is waited for before the copy gives up.
constexpr int kBusyTimeoutMs = 5000;
// A hundred pauses of 50 ms make 5 seconds, on top of the time SQLite's own busy timeout spends
// inside a step.
constexpr auto kBusyPause = std::chrono::milliseconds(50);
constexpr int kBusyAttempts = 100;

Connection open(const std::filesystem::path& file, int flags) {
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  // Owned before the result is checked, because SQLite usually hands out a handle even when
  // opening fails, and it must be closed. The handle is null only when there was no memory for it.
  Connection connection(handle, &sqlite3_close);
  if (rc != SQLITE_OK) {
    throw BackupError("cannot open " + file.string() + ": " + (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  return connection;
}

void copy_all_pages(sqlite3* source, sqlite3* target, const std::filesystem::path& to) {
  sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
  if (!copy) throw BackupError("cannot copy the database to " + to.string() + ": " + sqlite3_errmsg(target));
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
    // Every page in one step: the step reads them all in one read transaction.
    rc = sqlite3_backup_step(copy, -1);
    // Busy and locked are the results worth retrying; any other, success included, ends the loop.
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  // Finished before the result is judged, so the backup object is released on failure too. Success
  // is SQLITE_DONE; SQLITE_OK would mean pages remain.
  sqlite3_backup_finish(copy);
  if (rc != SQLITE_DONE) throw BackupError("cannot copy the database to " + to.string() + ": " + sqlite3_errstr(rc));
}

}  // namespace

void copy_database(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!std::filesystem::is_regular_file(from)) throw BackupError("no database at " + from.string());
  const auto source = open(from, SQLITE_OPEN_READONLY);
  {
    // The inner scope closes the target before integrity_of opens the file again.
    const auto target = open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copy_all_pages(source.get(), target.get(), to);
  }
  if (const auto integrity = integrity_of(to); integrity != "ok") {
    throw BackupError("the copy of the database fails its integrity check: " + integrity);
  }
}

std::string integrity_of(const std::filesystem::path& database) {
  const auto connection = open(database, SQLITE_OPEN_READONLY);
  sqlite3_stmt* check = nullptr;
  // A failure to prepare or run the check comes back as its message, which callers treat like a
  // found problem since it is not "ok". A database that cannot be opened throws instead.
  if (sqlite3_prepare_v2(connection.get(), "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(connection.get());
  }
  // The text belongs to the statement, so it is copied into the string before the statement is
  // finalized.
  std::string result = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                                         : sqlite3_errmsg(connection.get());
  sqlite3_finalize(check);
  return result;
}

}  // namespace kova::backup
