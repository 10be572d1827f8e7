// Type-ahead suggestions for mentions: users, groups and games whose names
// start with what was typed.
#include "routes/fields.h"
#include "routes/records.h"
#include "routes/route_table.h"
#include "store/games.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// Passed to each search as its limit.
constexpr int64_t kSuggestions = 10;
constexpr size_t kMaxPrefix = 20;

// Shared by the three handlers, so they accept the same prefix lengths, 1 to 20; an empty prefix
// is outside that range.
std::string prefix_of(const RouteCall& call) {
  return Fields(call.request).text("prefix", 1, kMaxPrefix);
}

RouteReply suggest_users(Context& ctx, const RouteCall& call) {
  // user_list uses the public view, so no account preferences are included.
  return {user_list(store::find_users_by_prefix(ctx.db, prefix_of(call), kSuggestions)), {}};
}

// Private groups are suggested to their members only.
RouteReply suggest_groups(Context& ctx, const RouteCall& call) {
  codec::List groups;
  // The signed-in user goes into the search itself; nothing is filtered out afterwards.
  for (const auto& group : store::find_groups_by_prefix(ctx.db, prefix_of(call), call.signed_in_user, kSuggestions)) {
    groups.push_back(group_record(group));
  }
  return {std::move(groups), {}};
}

RouteReply suggest_games(Context& ctx, const RouteCall& call) {
  codec::List games;
  // No user is passed here, so the result does not depend on who asks.
  for (const auto& game : store::find_games_by_prefix(ctx.db, prefix_of(call), kSuggestions)) {
    games.push_back(game_record(game));
  }
  return {std::move(games), {}};
}

}  // namespace

void add_suggestion_routes(RouteTable& table) {
  table.add("suggestUsers", suggest_users);
  table.add("suggestGroups", suggest_groups);
  table.add("suggestGames", suggest_games);
}

}  // namespace kova::routes
