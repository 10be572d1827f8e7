// ORBIX matches: against the computer or a friend, their moves and their listeners.
#include "routes/fields.h"
#include "routes/game_records.h"
#include "routes/games.h"
#include "routes/orbix_play.h"
#include "routes/route_error.h"
#include "routes/route_table.h"

namespace kova::routes {
namespace {

namespace orbix = games::orbix;

// The human takes X and moves first; the computer plays O.
RouteReply new_ai_orbix_match(Context& ctx, const RouteCall& call) {
  const auto* name = call.request.get<std::string>();
  const auto strength = name ? orbix::strength_named(*name) : std::nullopt;
  if (!strength) fail(400, "The strength is one of novice, easy, medium, hard");
  store::Transaction tx(ctx.db);
  const auto match = start_orbix_match(ctx, call.user(), computer_user(ctx, *strength), strength);
  tx.commit();
  return {orbix_match_record(match), {}};
}

RouteReply place_piece_route(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto match = fields.id("match");
  const auto square = fields.optional_integer("square", 0, 9);
  if (!square) fail(400);
  place_piece(ctx, match, call.user(), static_cast<int>(*square));
  return {};
}

// The match id, bare or as `id` / `match` of a record.
int64_t match_id_of(const codec::Value& request) {
  if (!request.is<codec::Record>()) return read_id(request);
  const Fields fields(request);
  if (const auto id = fields.optional_id("id")) return *id;
  return fields.id("match");
}

RouteReply get_orbix_game(Context& ctx, const RouteCall& call) {
  const auto match = store::find_match(ctx.db, match_id_of(call.request));
  if (!match) fail(404);
  if (!may_watch(ctx, *match, call.user())) fail(404);  // a stranger learns nothing of someone else's match
  return {orbix_match_record(*match), {}};
}

// The bare boolean `finished` (a record holding it is read too).
RouteReply list_orbix_matches(Context& ctx, const RouteCall& call) {
  bool finished = false;
  if (const auto* flag = call.request.get<bool>()) {
    finished = *flag;
  } else {
    finished = Fields(call.request).optional_boolean("finished").value_or(false);
  }
  codec::List matches;
  for (const auto& match : store::matches_of(ctx.db, call.user(), finished)) matches.push_back(orbix_match_record(match));
  return {std::move(matches), {}};
}

std::variant<int64_t, std::string> open_match_stream(Context& ctx, const codec::Value& request, int64_t user) {
  const auto match = store::find_match(ctx.db, match_id_of(request));
  if (!match || !may_watch(ctx, *match, user)) return std::string("Match not found");
  return match->id;
}

// A new listener hears the match as it stands; a finished match's stream ends right after.
void welcome_match_listener(Context& ctx, net::ConnectionId connection, int64_t match_id) {
  const auto match = store::find_match(ctx.db, match_id);
  if (!match) return;
  ctx.hub.send(connection, orbix_match_record(*match));
  if (!match->finished) return;
  ctx.hub.unsubscribe(connection);
  ctx.hub.close(connection, 1000, "Match over");
}

std::variant<int64_t, std::string> open_grant_stream(Context&, const codec::Value& request, int64_t) {
  if (request.is<std::nullptr_t>()) return int64_t{0};
  const auto game = Fields(request).optional_integer("game", 1, INT32_MAX);
  return game.value_or(0);
}

}  // namespace

void add_orbix_routes(RouteTable& table) {
  table.add("newAiOrbixMatch", new_ai_orbix_match);
  table.add("placePiece", place_piece_route);
  table.add("getOrbixGame", get_orbix_game);
  table.add("listOrbixMatches", list_orbix_matches);
}

void add_orbix_streams(streams::StreamGate& gate) {
  const streams::StreamGate::TopicRoute plays{streams::Stream::orbix_plays, open_match_stream, welcome_match_listener};
  gate.add_topic_route("listenForOrbixPlays", plays);
  gate.add_topic_route("streamOrbixMatch", plays);
  gate.add_topic_route("listenForAchievementGrants", {streams::Stream::achievement_grants, open_grant_stream, nullptr});
}

}  // namespace kova::routes
