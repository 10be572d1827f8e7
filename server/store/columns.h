#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

// A table's columns, declared once beside the record that holds one of its rows: each column's
// SQL name and the record's field. Selects, joins, inserts and the row readers are made from the
// declaration, so a new column is one migration line and one column line.
namespace kova::store {

// Values SQLite holds as they are: integers, flags, numbers, texts, and any of them absent (NULL).
struct Native {
  static void bind(Query& q, int index, const auto& value) { q.bind(index, value); }
  static void read(const Query& q, int column, int64_t& out) { out = q.integer(column); }
  static void read(const Query& q, int column, bool& out) { out = q.integer(column) != 0; }
  static void read(const Query& q, int column, std::string& out) { out = q.text(column); }
  static void read(const Query& q, int column, std::optional<int64_t>& out) { out = q.optional_integer(column); }
  static void read(const Query& q, int column, std::optional<double>& out) { out = q.optional_real(column); }
  static void read(const Query& q, int column, std::optional<std::string>& out) { out = q.optional_text(column); }
};

// Bytes (digests, encoded records) kept as a BLOB; absent ones as NULL.
struct Blob {
  static void bind(Query& q, int index, const std::string& bytes) { q.bind_blob(index, bytes); }
  static void bind(Query& q, int index, const std::optional<std::string>& bytes);
  static void read(const Query& q, int column, auto& out) { Native::read(q, column, out); }
};

// A list of texts kept as a JSON array.
struct JsonTexts {
  static void bind(Query& q, int index, const std::vector<std::string>& texts);
  static void read(const Query& q, int column, std::vector<std::string>& out);
};

// Named texts kept as a JSON object; none at all as NULL.
struct JsonTextMap {
  static void bind(Query& q, int index, const std::map<std::string, std::string>& texts);
  static void read(const Query& q, int column, std::map<std::string, std::string>& out);
};

// A list of names kept as one comma-separated text.
struct CommaTexts {
  static void bind(Query& q, int index, const std::vector<std::string>& names);
  static void read(const Query& q, int column, std::vector<std::string>& out);
};

enum class ColumnRole {
  plain,       // read and written
  kept,        // read, never inserted: triggers or later statements keep it
  translated,  // like plain; a select that joins the row's texts reads the reader's language first
  derived,     // inserted from another field by an SQL expression, never read
};

template <typename Record>
struct Column {
  std::string_view name;
  void (*bind)(Query& q, int index, const Record& record);
  void (*read)(const Query& q, int column, Record& record);
  ColumnRole role = ColumnRole::plain;
  std::string_view written_as = "?";  // the value an insert writes; "?" stands for the field

  constexpr bool is_read() const { return role != ColumnRole::derived; }
  constexpr bool is_written() const { return role != ColumnRole::kept; }
};

template <typename Member>
struct MemberOf;
template <typename Record, typename Field>
struct MemberOf<Field Record::*> {
  using Type = Record;
};

template <auto Field, typename Codec = Native>
constexpr auto column(std::string_view name, ColumnRole role = ColumnRole::plain) {
  using Record = typename MemberOf<decltype(Field)>::Type;
  return Column<Record>{
      name, [](Query& q, int index, const Record& r) { Codec::bind(q, index, r.*Field); },
      [](const Query& q, int column, Record& r) { Codec::read(q, column, r.*Field); }, role};
}

template <auto Field>
constexpr auto kept(std::string_view name) {
  return column<Field>(name, ColumnRole::kept);
}

template <auto Field>
constexpr auto translated(std::string_view name) {
  return column<Field>(name, ColumnRole::translated);
}

// `expression` is SQL with "?" where the field goes, as "lower(?)".
template <auto Field>
constexpr auto derived(std::string_view name, std::string_view expression) {
  auto c = column<Field>(name, ColumnRole::derived);
  c.written_as = expression;
  return c;
}

template <typename Record, size_t N>
class Table {
 public:
  template <typename... Columns>
  constexpr Table(std::string_view name, const Columns&... columns) : name_(name), columns_{columns...} {}

  std::string_view name() const { return name_; }
  const std::array<Column<Record>, N>& columns() const { return columns_; }

  // How many columns a select of list() reads: a row of another table read beside this one
  // starts after them.
  constexpr int width() const {
    int n = 0;
    for (const auto& c : columns_) n += c.is_read() ? 1 : 0;
    return n;
  }

  // "id, type, …" for a select; under an alias "c.id, c.type, …". With `texts`, the alias of the
  // row's texts joined in the reader's language, a translated column reads
  // "coalesce(t.name, c.name)": the reader's language where the catalogue has it, else as stored.
  std::string list(std::string_view alias = {}, std::string_view texts = {}) const {
    const std::string prefix = alias.empty() ? std::string() : std::string(alias) + ".";
    std::string out;
    for (const auto& c : columns_) {
      if (!c.is_read()) continue;
      if (!out.empty()) out += ", ";
      const std::string own = prefix + std::string(c.name);
      if (c.role == ColumnRole::translated && !texts.empty()) {
        out += "coalesce(" + std::string(texts) + "." + std::string(c.name) + ", " + own + ")";
      } else {
        out += own;
      }
    }
    return out;
  }

  // "SELECT <list> FROM <table> <rest>".
  std::string select(std::string_view rest) const {
    return "SELECT " + list() + " FROM " + std::string(name_) + " " + std::string(rest);
  }

  // "INSERT INTO <table> (<leading>, <written columns>) VALUES (?1, …)<rest>". The caller binds
  // the leading columns (a key kept apart from the record) from ?1, then the record with
  // bind(…, leading.size() + 1).
  std::string insert(std::initializer_list<std::string_view> leading = {}, std::string_view rest = {}) const {
    std::string names;
    std::string values;
    int parameter = 0;
    const auto add = [&](std::string_view name, std::string_view written_as) {
      const std::string separator = names.empty() ? "" : ", ";
      names += separator + std::string(name);
      values += separator + with_parameter(written_as, ++parameter);
    };
    for (auto name : leading) add(name, "?");
    for (const auto& c : columns_) {
      if (c.is_written()) add(c.name, c.written_as);
    }
    return "INSERT INTO " + std::string(name_) + " (" + names + ") VALUES (" + values + ")" + std::string(rest);
  }

  // An insert that, when a row with the leading key exists, writes the record over it.
  std::string upsert(std::initializer_list<std::string_view> key) const {
    std::string conflict;
    for (auto name : key) conflict += (conflict.empty() ? "" : ", ") + std::string(name);
    std::string updates;
    for (const auto& c : columns_) {
      if (!c.is_written()) continue;
      updates += (updates.empty() ? "" : ", ") + std::string(c.name) + " = excluded." + std::string(c.name);
    }
    return insert(key, " ON CONFLICT (" + conflict + ") DO UPDATE SET " + updates);
  }

  // Binds the written columns in insert() order, the first at parameter `first`.
  Query& bind(Query& q, const Record& record, int first = 1) const {
    for (const auto& c : columns_) {
      if (c.is_written()) c.bind(q, first++, record);
    }
    return q;
  }

  // The record from a row selected with list(), its first column at `first`.
  Record read(const Query& q, int first = 0) const {
    Record record{};
    for (const auto& c : columns_) {
      if (c.is_read()) c.read(q, first++, record);
    }
    return record;
  }

  std::optional<Record> read_first(Query& q) const {
    if (!q.step()) return std::nullopt;
    return read(q);
  }

  std::vector<Record> read_all(Query& q) const {
    return q.rows([this](const Query& row) { return read(row); });
  }

 private:
  static std::string with_parameter(std::string_view written_as, int parameter) {
    const auto at = written_as.find('?');
    return std::string(written_as.substr(0, at)) + "?" + std::to_string(parameter) +
           std::string(written_as.substr(at + 1));
  }

  std::string_view name_;
  std::array<Column<Record>, N> columns_;
};

template <typename Record, typename... More>
Table(std::string_view, Column<Record>, More...) -> Table<Record, 1 + sizeof...(More)>;

}  // namespace kova::store
