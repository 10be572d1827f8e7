/*
 * Keeps calls and the people in them in two tables. A call row stays after the call ends and
 * counts as running while its ended_at is NULL; participant rows go when a person leaves or the
 * call ends. Joining raises the stored peak, which outlives the participant rows.
 */
#include "store/calls.h"

namespace kova::store {

std::optional<CallRow> find_call(Database& db, int64_t id) {
  static const std::string sql = kCallsTable.select("WHERE id = ?1");
  return kCallsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::optional<CallRow> running_call(Database& db, const std::string& call_type, int64_t reference_id) {
  static const std::string sql = kCallsTable.select("WHERE call_type = ?1 AND reference_id = ?2 AND ended_at IS NULL");
  auto q = db.query(sql.c_str());
  q.bind(1, call_type).bind(2, reference_id);
  return kCallsTable.read_first(q);
}

std::vector<CallRow> running_calls_for(Database& db, int64_t user) {
  // A chat call is found through the chat's own members when the chat has no group, and through
  // the group's memberships otherwise; calls of deleted chats are left out. For a group call,
  // reference_id is the group's id itself.
  static const std::string sql =
      "SELECT " + kCallsTable.list("c") +
      " FROM calls c WHERE c.ended_at IS NULL AND ("
      " (c.call_type = 'chat' AND EXISTS (SELECT 1 FROM chats ch WHERE ch.id = c.reference_id AND ch.deleted IS NULL AND ("
      "   (ch.group_id IS NULL AND EXISTS (SELECT 1 FROM chat_members m"
      "      WHERE m.chat = ch.id AND m.user = ?1 AND m.left_at IS NULL))"
      "   OR EXISTS (SELECT 1 FROM group_memberships g WHERE g.\"group\" = ch.group_id AND g.user = ?1))))"
      " OR (c.call_type = 'group' AND EXISTS (SELECT 1 FROM group_memberships g"
      "      WHERE g.\"group\" = c.reference_id AND g.user = ?1)))"
      " ORDER BY c.started_at, c.id";
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kCallsTable.read_all(q);
}

void insert_call(Database& db, const CallRow& call) {
  static const std::string sql = kCallsTable.insert();
  auto q = db.query(sql.c_str());
  kCallsTable.bind(q, call).run();
}

void end_call(Database& db, int64_t call, int64_t now) {
  // The ended_at condition keeps the first end time when a call is ended twice.
  db.query("UPDATE calls SET ended_at = ?2 WHERE id = ?1 AND ended_at IS NULL").bind(1, call).bind(2, now).run();
  db.query("DELETE FROM call_participants WHERE call = ?1").bind(1, call).run();
}

bool add_call_participant(Database& db, int64_t call, int64_t user, int64_t now) {
  db.query("INSERT OR IGNORE INTO call_participants (call, user, joined) VALUES (?1, ?2, ?3)")
      .bind(1, call)
      .bind(2, user)
      .bind(3, now)
      .run();
  // The insert is ignored for someone already in the call, so changes() is 0; it has to be read
  // before the next statement runs.
  if (db.changes() == 0) return false;
  // With a peak of 3 and two people left, a third joining keeps 3, and a fourth makes it 4.
  db.query("UPDATE calls SET max_participants = max(max_participants, "
           "(SELECT count(*) FROM call_participants WHERE call = ?1)) WHERE id = ?1")
      .bind(1, call)
      .run();
  return true;
}

bool remove_call_participant(Database& db, int64_t call, int64_t user) {
  db.query("DELETE FROM call_participants WHERE call = ?1 AND user = ?2").bind(1, call).bind(2, user).run();
  return db.changes() > 0;
}

int64_t call_participant_count(Database& db, int64_t call) {
  auto q = db.query("SELECT count(*) FROM call_participants WHERE call = ?1");
  q.bind(1, call);
  q.step();
  return q.integer(0);
}

}  // namespace kova::store
