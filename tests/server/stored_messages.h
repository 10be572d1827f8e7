#pragma once

// The contents of the chat messages a kova-server database holds, read beside the program.
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>

namespace kova::testing {

inline std::set<std::string> stored_messages(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT content FROM messages", -1, &query, nullptr);
  std::set<std::string> contents;
  while (sqlite3_step(query) == SQLITE_ROW) contents.insert(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return contents;
}

}  // namespace kova::testing
