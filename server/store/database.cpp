/*
 * Wraps one SQLite connection: failures become exceptions, and SQL passed to Database::query runs
 * through cached prepared statements. The returned Query only borrows its statement; the caller
 * binds values, steps through the rows or runs it to the end, and the Query's destructor hands the
 * statement back reset. Transaction sends its BEGIN, COMMIT and ROLLBACK through the same cache. A
 * Query must not outlive its Database, which finalizes the statements.
 */
#include "store/database.h"

namespace kova::store {
namespace {

void check(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  // Extended result codes keep the primary code in their low byte, so the mask matches variants
  // too: 266 & 0xff is 10 (I/O error), not 13 (full).
  if ((rc & 0xff) == SQLITE_FULL) throw StorageFull(std::string(what) + ": " + sqlite3_errstr(rc));
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

Query::~Query() {
  // A moved-from Query holds null; the statement now belongs to the Query it moved to.
  if (!statement_) return;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Query& Query::bind(int index, int64_t value) {
  check(sqlite3_db_handle(statement_), sqlite3_bind_int64(statement_, index, value), "bind");
  return *this;
}

Query& Query::bind(int index, double value) {
  check(sqlite3_db_handle(statement_), sqlite3_bind_double(statement_, index, value), "bind");
  return *this;
}

Query& Query::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so callers may bind temporaries.
  check(sqlite3_db_handle(statement_),
        sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
  return *this;
}

Query& Query::bind(int index, const std::optional<int64_t>& value) {
  if (value) return bind(index, *value);
  check(sqlite3_db_handle(statement_), sqlite3_bind_null(statement_, index), "bind");
  return *this;
}

Query& Query::bind(int index, const std::optional<double>& value) {
  if (value) return bind(index, *value);
  check(sqlite3_db_handle(statement_), sqlite3_bind_null(statement_, index), "bind");
  return *this;
}

Query& Query::bind(int index, const std::optional<std::string>& value) {
  if (value) return bind(index, std::string_view(*value));
  check(sqlite3_db_handle(statement_), sqlite3_bind_null(statement_, index), "bind");
  return *this;
}

Query& Query::bind_blob(int index, std::string_view bytes) {
  check(sqlite3_db_handle(statement_),
        sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), "bind");
  return *this;
}

bool Query::step() {
  const int rc = sqlite3_step(statement_);
  check(sqlite3_db_handle(statement_), rc, "step");
  return rc == SQLITE_ROW;
}

void Query::run() {
  while (step()) {
  }
}

bool Query::is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

int64_t Query::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double Query::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string Query::text(int column) const {
  // Fetching the blob before its size keeps the two consistent, and using the size preserves
  // embedded zero bytes. NULL also comes back as an empty string; optional_text tells them apart.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::optional<int64_t> Query::optional_integer(int column) const {
  // Asked before the read, because the reported type is undefined once a read has converted the
  // value.
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

std::optional<double> Query::optional_real(int column) const {
  if (is_null(column)) return std::nullopt;
  return real(column);
}

std::optional<std::string> Query::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

Database::Database(const std::filesystem::path& file) {
  const int rc = sqlite3_open_v2(file.c_str(), &handle_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle. Its message is copied first, since closing frees it,
    // and closing a null handle does nothing.
    std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
    sqlite3_close(handle_);
    throw DatabaseError("cannot open " + file.string() + ": " + message);
  }
  // Set before the script so that its statements can already wait up to 5 seconds for a lock.
  sqlite3_busy_timeout(handle_, 5000);
  // foreign_keys applies per connection, so it has to be switched on at each open.
  execute_script(
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA foreign_keys=ON;");
}

Database::~Database() {
  // sqlite3_close refuses a connection that still has unfinalized statements, so they go first.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(handle_);
}

Query Database::query(const char* sql) {
  // The key is the pointer, not the text: a reused buffer would find the statement of its former
  // contents. Two live Queries from the same pointer share one cursor and its bindings.
  auto found = statements_.find(sql);
  if (found != statements_.end()) return Query(found->second);
  sqlite3_stmt* statement = nullptr;
  check(handle_, sqlite3_prepare_v3(handle_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), "prepare");
  statements_.emplace(sql, statement);
  return Query(statement);
}

void Database::execute_script(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  std::string message = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  throw DatabaseError("script: " + message);
}

int64_t Database::changes() const { return sqlite3_changes64(handle_); }

// IMMEDIATE takes the write lock here instead of at the first write. SQLite does not nest
// transactions, so a second one on the same connection throws.
Transaction::Transaction(Database& db) : db_(db) { db_.query("BEGIN IMMEDIATE").run(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.query("ROLLBACK").run();
  } catch (const DatabaseError&) {
    // The transaction is already gone (SQLite rolls back by itself on some errors).
  }
}

void Transaction::commit() {
  db_.query("COMMIT").run();
  // Reached only if COMMIT succeeded; otherwise the destructor still rolls back.
  done_ = true;
}

}  // namespace kova::store
