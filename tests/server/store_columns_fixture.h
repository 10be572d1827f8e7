#pragma once

// A real, migrated SQLite database with two people, a group and a catalogue developer for rows to
// point at, and the check that a row read back is the row written: column by column as SQLite
// holds the values, then the whole record, so a field no column declares shows too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"
#include "store/games.h"
#include "store/groups.h"
#include "store/migrations.h"
#include "store/users.h"

namespace kova::testing {

class StoreColumns : public ::testing::Test {
 protected:
  static constexpr int64_t kEmber = 1;
  static constexpr int64_t kPixel = 2;
  static constexpr int64_t kOwls = 10;
  static constexpr int64_t kStudio = 20;

  std::filesystem::path dir;
  std::unique_ptr<store::Database> db;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kova-store-columns-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    db = std::make_unique<store::Database>(dir / "kova.db");
    store::migrate(*db);
    store::insert_user(*db, person(kEmber, "ember"));
    store::insert_user(*db, person(kPixel, "pixel"));
    store::GroupRow owls;
    owls.id = kOwls;
    owls.slug = owls.name = "owls";
    owls.creator = owls.owner = kEmber;
    store::insert_group(*db, owls);
    store::insert_developer(*db, {kStudio, "Studio", "https://studio.test", std::nullopt, 1});
  }

  void TearDown() override {
    db.reset();
    std::filesystem::remove_all(dir);
  }

  // Only what a user must have.
  static store::UserRow person(int64_t id, const std::string& name) {
    store::UserRow user;
    user.id = id;
    user.email = name + "@example.com";
    user.username = user.slug = name;
    return user;
  }

  // The declared columns whose values differ, as SQLite holds them.
  template <typename Record, size_t N>
  std::string differing_columns(const store::Table<Record, N>& table, const Record& expected, const Record& read) {
    std::string out;
    for (const auto& column : table.columns()) {
      auto q = db->query("SELECT ?1 IS ?2, quote(?1), quote(?2)");
      column.bind(q, 1, expected);
      column.bind(q, 2, read);
      q.step();
      if (q.integer(0) == 0) out += "\n  " + std::string(column.name) + ": " + q.text(1) + " expected, " + q.text(2) + " read";
    }
    return out;
  }

  template <typename Record, size_t N>
  void expect_whole(const store::Table<Record, N>& table, const Record& expected, const std::optional<Record>& read,
                    std::source_location at = std::source_location::current()) {
    const ::testing::ScopedTrace trace(at.file_name(), static_cast<int>(at.line()), table.name());
    ASSERT_TRUE(read.has_value()) << "no row of " << table.name();
    const auto columns = differing_columns(table, expected, *read);
    EXPECT_TRUE(columns.empty()) << table.name() << columns;
    EXPECT_TRUE(!columns.empty() || expected == *read) << table.name() << ": a field that no column declares differs";
  }

  template <typename Record, size_t N>
  void expect_whole(const store::Table<Record, N>& table, const Record& expected, const std::vector<Record>& read,
                    std::source_location at = std::source_location::current()) {
    ASSERT_EQ(read.size(), 1u) << table.name() << " read at " << at.file_name() << ":" << at.line();
    expect_whole(table, expected, std::optional<Record>(read.front()), at);
  }
};

}  // namespace kova::testing
