#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kova::store {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write the disk had no room for (SQLITE_FULL); SQLite kept none of it.
class StorageFull : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// One prepared statement in use. It is reset and its bindings cleared when the
// query goes out of scope, so the cached statement is ready for the next caller.
class Query {
 public:
  explicit Query(sqlite3_stmt* statement) : statement_(statement) {}
  Query(Query&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  Query& bind(int index, int64_t value);
  Query& bind(int index, double value);
  Query& bind(int index, std::string_view value);
  Query& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Query& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Query& bind(int index, bool value) { return bind(index, int64_t{value ? 1 : 0}); }
  Query& bind(int index, const std::optional<int64_t>& value);
  Query& bind(int index, const std::optional<double>& value);
  Query& bind(int index, const std::optional<std::string>& value);
  Query& bind_blob(int index, std::string_view bytes);

  // Advances to the next row; false once the statement is done.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  // Every remaining row, each read by `read`.
  template <typename Read>
  auto rows(Read read) -> std::vector<decltype(read(*this))> {
    std::vector<decltype(read(*this))> out;
    while (step()) out.push_back(read(*this));
    return out;
  }
  // The first column of every remaining row, as integers.
  std::vector<int64_t> integers() {
    return rows([](const Query& q) { return q.integer(0); });
  }

  bool is_null(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::optional<int64_t> optional_integer(int column) const;
  std::optional<double> optional_real(int column) const;
  std::optional<std::string> optional_text(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class Database {
 public:
  // Opens (creating when needed) the database in WAL mode with foreign keys on.
  explicit Database(const std::filesystem::path& file);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Prepares the statement once and reuses it; sql must be a constant text.
  Query query(const char* sql);
  // Runs constant SQL text of several statements (schema changes only).
  void execute_script(const char* sql);
  int64_t changes() const;

 private:
  sqlite3* handle_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace kova::store
