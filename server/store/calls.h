#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// Running and ended calls of a chat or a group, and who is in them. At most one
// call of a chat or a group runs at a time (the schema holds to it).
namespace kova::store {

struct CallRow {
  int64_t id = 0;
  std::string room_name;
  std::string call_type;  // "chat" or "group"
  int64_t reference_id = 0;
  int64_t started_at = 0;
  std::optional<int64_t> ended_at;
  int64_t max_participants = 0;  // the most people in it at once
  int64_t created_by = 0;

  bool operator==(const CallRow&) const = default;
};

inline constexpr Table kCallsTable{
    "calls",
    column<&CallRow::id>("id"),
    column<&CallRow::room_name>("room_name"),
    column<&CallRow::call_type>("call_type"),
    column<&CallRow::reference_id>("reference_id"),
    column<&CallRow::started_at>("started_at"),
    column<&CallRow::ended_at>("ended_at"),
    column<&CallRow::max_participants>("max_participants"),
    column<&CallRow::created_by>("created_by"),
};

std::optional<CallRow> find_call(Database& db, int64_t id);
std::optional<CallRow> running_call(Database& db, const std::string& call_type, int64_t reference_id);
// The running calls of the chats (channels included) and groups the user belongs to, oldest first.
std::vector<CallRow> running_calls_for(Database& db, int64_t user);
void insert_call(Database& db, const CallRow& call);
void end_call(Database& db, int64_t call, int64_t now);

// Adds the user to the call's participants (raising its peak); false when they were in it already.
bool add_call_participant(Database& db, int64_t call, int64_t user, int64_t now);
// False when the user was not in the call.
bool remove_call_participant(Database& db, int64_t call, int64_t user);
int64_t call_participant_count(Database& db, int64_t call);

}  // namespace kova::store
