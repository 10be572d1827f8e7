#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kova::backup {

class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Copies the database with SQLite's online backup API in one step, so the copy is the database as
// one moment saw it while the service goes on writing. The copy must pass an integrity check.
void copy_database(const std::filesystem::path& from, const std::filesystem::path& to);
// "ok", or the first problem SQLite's integrity check finds.
std::string integrity_of(const std::filesystem::path& database);

}  // namespace kova::backup
