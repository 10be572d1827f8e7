// A database without room for a write: the route answers 507, nothing of the write is kept, and
// writes succeed again once there is room. SQLite's page limit stands in for a full disk.
#include <sqlite3.h>

#include <map>

#include "service_fixture.h"

namespace kova::testing {
namespace {

class DiskFullTest : public ThreePeopleFixture {
 protected:
  // The rows of every table, read through a connection of its own.
  std::map<std::string, int64_t> row_counts() {
    sqlite3* reader = nullptr;
    sqlite3_open_v2((dir / "kova.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(reader, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    std::map<std::string, int64_t> counts;
    for (const auto& table : tables) {
      sqlite3_stmt* count = nullptr;
      sqlite3_prepare_v2(reader, ("SELECT count(*) FROM \"" + table + "\"").c_str(), -1, &count, nullptr);
      sqlite3_step(count);
      counts[table] = sqlite3_column_int64(count, 0);
      sqlite3_finalize(count);
    }
    sqlite3_close(reader);
    return counts;
  }

  Reply send(int64_t chat, const std::string& content) {
    return post("sendChatMessage", codec::Record().add("chat", codec::Value::id(chat)).add("content", content),
                nova_session);
  }
};

TEST_F(DiskFullTest, AWriteWithoutRoomIsRefusedWith507KeepsNothingAndWritesResumeOnceThereIsRoom) {
  const auto chat = post("createChat", codec::Value::id(pixel), nova_session);
  ASSERT_EQ(chat.status, 200);
  const auto chat_id = id(*chat.body, "id");
  // The database may grow no further than it is now (SQLite raises a lower limit to its size).
  db->query("PRAGMA max_page_count = 1").run();

  const std::string long_message(1000, 'x');
  std::optional<Reply> refused;
  for (int i = 0; i < 1000 && !refused; ++i) {
    const auto before = row_counts();
    auto reply = send(chat_id, long_message);
    if (reply.status == 200) continue;
    refused = reply;
    EXPECT_EQ(row_counts(), before) << "the refused write left rows behind";
  }
  ASSERT_TRUE(refused) << "the page limit never filled";
  EXPECT_EQ(refused->status, 507);
  EXPECT_EQ(refused->reason, "Insufficient Storage: the disk is full and nothing was saved");
  // Reads go on.
  EXPECT_EQ(post("getCurrentUser", codec::Record(), nova_session).status, 200);

  db->query("PRAGMA max_page_count = 1073741823").run();
  EXPECT_EQ(send(chat_id, long_message).status, 200);
}

}  // namespace
}  // namespace kova::testing
