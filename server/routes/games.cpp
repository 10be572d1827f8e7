// The games catalogue, achievements, leaderboards and Pellom's scores.
#include <algorithm>
#include <cmath>
#include <set>

#include "routes/achievements.h"
#include "routes/caller_language.h"
#include "routes/fields.h"
#include "routes/game_records.h"
#include "routes/games.h"
#include "routes/orbix_play.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/games.h"
#include "store/matches.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// Selects the board a reported score goes to, and is stored on the score row and passed on when
// its grants are published.
constexpr int64_t kPellomGame = 2;
// 86,400,000 milliseconds. It scales the score frames and is also the longest play time a Pellom
// report may claim.
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

codec::Value developer_record(const store::DeveloperRow& d) {
  codec::Record r;
  // The id is sent as a plain number here, not through Value::id as the ids in the game records
  // are.
  r.add("id", codec::Value::number(static_cast<double>(d.id))).add("homepage", d.homepage).add("name", d.name);
  if (d.thumbnail) r.add("thumbnail", *d.thumbnail);
  r.add("created", codec::Date{d.created});
  return r;
}

// Games the user has played: ORBIX with a match, any game with a score.
bool has_played(Context& ctx, int64_t user, int64_t game) {
  // The matches come from two queries, one for each value of the flag, and one match in either is
  // enough. The second query runs only when the first finds nothing.
  if (game == kOrbixGame) return !store::matches_of(ctx.db, user, true).empty() || !store::matches_of(ctx.db, user, false).empty();
  const auto board = store::leaderboard_of_game(ctx.db, game);
  if (!board) return false;
  // The bounds 0 and INT64_MAX leave the time range open, so a score of any age counts.
  const auto scores = store::scores_between(ctx.db, board->id, 0, INT64_MAX);
  return std::any_of(scores.begin(), scores.end(), [&](const auto& score) { return score.user == user; });
}

RouteReply list_games(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const bool internal = fields.optional_boolean("internal").value_or(false);
  const bool mine = fields.optional_boolean("mine").value_or(false);
  const auto developer = fields.optional_integer("developer", 0, INT32_MAX);
  const auto hint = fields.optional_text("hint", 0, 100);
  // This must come before the loop, where has_played is given call.user().
  if (mine && !call.signed_in_user) fail(401);
  codec::List games;
  std::set<int64_t> developers;
  for (const auto& game : store::list_games(ctx.db, internal, caller_language(call.http))) {
    if (developer && game.developer != *developer) continue;
    // The match is case-sensitive, and the hint may lie anywhere in the title or the slug. An
    // empty hint is found in every title, so it filters nothing.
    if (hint && game.title.find(*hint) == std::string::npos && game.slug.find(*hint) == std::string::npos) continue;
    // This filter queries the store for each game, so it runs after the ones that only compare
    // fields.
    if (mine && !has_played(ctx, call.user(), game.id)) continue;
    games.push_back(game_record(game));
    // The set keeps one id per developer, so two games by the same developer lead to one lookup
    // and not two. Only developers of games that passed the filters are sent.
    developers.insert(game.developer);
  }
  codec::List developer_records;
  for (const auto& row : store::find_developers(ctx.db, {developers.begin(), developers.end()})) {
    developer_records.push_back(developer_record(row));
  }
  return {codec::Record().add("games", std::move(games)).add("developers", std::move(developer_records)).add("publishers", codec::List{}), {}};
}

// Reads the game filter in the forms a request may take: null or absent means no game was named, a
// bare number is the game itself, and anything else is read as fields with an optional "game".
std::optional<int64_t> game_of(const codec::Value& request) {
  if (request.is<std::nullptr_t>() || request.is<codec::Absent>()) return std::nullopt;
  if (const auto* number = request.get<double>()) {
    // The range is checked before the cast, because converting a double that does not fit an
    // integer is undefined. 2.5 fails as its truncation is 2, and NaN fails as it never equals
    // itself.
    if (*number < 0 || std::trunc(*number) != *number || *number > INT32_MAX) fail(400);
    return static_cast<int64_t>(*number);
  }
  return Fields(request).optional_integer("game", 0, INT32_MAX);
}

RouteReply list_achievements(Context& ctx, const RouteCall& call) {
  codec::List achievements;
  const auto language = caller_language(call.http);
  for (const auto& row : store::list_achievements(ctx.db, game_of(call.request), language)) {
    achievements.push_back(achievement_record(row));
  }
  return {std::move(achievements), {}};
}

RouteReply list_achievement_grants(Context& ctx, const RouteCall& call) {
  codec::List grants;
  for (const auto& row : store::grants_of(ctx.db, call.user(), game_of(call.request))) grants.push_back(achievement_grant_record(row));
  return {std::move(grants), {}};
}

// The frame asked for, widened by a day on each side: the interface picks the exact frame in its
// own time zone from what it receives.
int64_t frame_length(const std::string& size) {
  // The calendar units use their longest length: 31 days for a month, 92 for a quarter such as
  // July to September, 366 for a leap year. A shorter unit then still fits inside the window.
  if (size == "hour") return kDayMs / 24;
  if (size == "day") return kDayMs;
  if (size == "week") return 7 * kDayMs;
  if (size == "month") return 31 * kDayMs;
  if (size == "quarter") return 92 * kDayMs;
  if (size == "year") return 366 * kDayMs;
  fail(400);
}

double first_column(const store::ScoreRow& score) {
  // A score without columns counts as 0, and so does one whose first column cannot be read as a
  // number.
  if (score.columns.empty()) return 0;
  try {
    // std::stod reads a leading number and ignores what follows, so "12 pts" counts as 12. It
    // throws when there is no number or it is out of range.
    return std::stod(score.columns.front());
  } catch (const std::exception&) {
    return 0;
  }
}

// The best score per user (by the first column in the board's order), at most 100, best first.
std::vector<store::ScoreRow> best_per_user(std::vector<store::ScoreRow> scores, bool ascending) {
  const auto better = [ascending](const store::ScoreRow& a, const store::ScoreRow& b) {
    return ascending ? first_column(a) < first_column(b) : first_column(a) > first_column(b);
  };
  // The stable sort keeps scores with equal first columns in the order the store returned them, so
  // ties come out the same for the same input.
  std::stable_sort(scores.begin(), scores.end(), better);
  std::vector<store::ScoreRow> best;
  std::set<int64_t> seen;
  for (auto& score : scores) {
    if (best.size() == 100) break;
    // insert reports true only for a user not seen before, and after sorting that user's first
    // score is their best. Descending, user 1 with 40, user 2 with 30 and user 1 with 20 give 40
    // and 30.
    if (seen.insert(score.user).second) best.push_back(std::move(score));
  }
  return best;
}

RouteReply list_high_scores(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto board = store::find_leaderboard(ctx.db, fields.id("leaderboard"));
  if (!board) fail(404);
  const auto size = fields.optional_text("frameSize", 1, 10);
  // The extra day on each side is added here, not in frame_length. A "week" therefore runs from
  // eight days ago to one day ahead, and without a frame size all times are included.
  const int64_t from = size ? ctx.now() - frame_length(*size) - kDayMs : 0;
  const int64_t to = size ? ctx.now() + kDayMs : INT64_MAX;
  const auto direction = fields.optional_text("sortDirection", 3, 4);
  // A direction in the request overrides the board's own. Without one, the order of the board's
  // first column decides, and a board with no column orders ranks from high to low.
  const bool ascending = direction ? *direction == "asc" : (!board->column_orders.empty() && board->column_orders[0] == "asc");
  const auto scores = best_per_user(store::scores_between(ctx.db, board->id, from, to), ascending);
  codec::List records;
  std::vector<int64_t> people;
  for (const auto& score : scores) {
    records.push_back(score_record(score));
    // best_per_user leaves one score per user, so no id is repeated in this list.
    people.push_back(score.user);
  }
  return {codec::Record()
              .add("leaderboards", codec::List{leaderboard_record(*board)})
              .add("scores", std::move(records))
              .add("users", user_list(store::find_users(ctx.db, people))),
          {}};
}

RouteReply get_leaderboard(Context& ctx, const RouteCall& call) {
  // The id may come as a record with an "id" field or as the bare request value.
  const auto id = call.request.is<codec::Record>() ? Fields(call.request).id("id") : read_id(call.request);
  const auto board = store::find_leaderboard(ctx.db, id);
  if (!board) fail(404);
  return {leaderboard_record(*board), {}};
}

RouteReply get_my_high_score(Context& ctx, const RouteCall& call) {
  const auto game = game_of(call.request);
  // A request that names no game ends in the same 404 as a game without a leaderboard.
  const auto board = game ? store::leaderboard_of_game(ctx.db, *game) : std::nullopt;
  if (!board) fail(404);
  auto mine = store::scores_between(ctx.db, board->id, 0, INT64_MAX);
  // Other users' scores go first, so best_per_user can return at most one row, the caller's best.
  std::erase_if(mine, [&](const auto& score) { return score.user != call.user(); });
  const auto best = best_per_user(std::move(mine), !board->column_orders.empty() && board->column_orders[0] == "asc");
  // Having no score yet is a normal answer, an empty value, while a missing board is a 404.
  if (best.empty()) return {codec::Value(), {}};
  return {score_record(best.front()), {}};
}

// What a finished Pellom game earns: the first game, and 100 and 500 points in one game.
std::vector<std::string> pellom_achievement_keys(int64_t score) {
  // The keys add up: 120 points give the first two and 500 give all three. The first key is in the
  // list for every finished game, so leaving out achievements already held is not done here.
  std::vector<std::string> keys{"pellom_first_game"};
  if (score >= 100) keys.push_back("pellom_score_100");
  if (score >= 500) keys.push_back("pellom_score_500");
  return keys;
}

// A finished Pellom game: score = bits + 8 × bytes, collected at no more than ten pickups a
// second within the reported play time, which matches its start and finish and ends no later
// than now. Anything else is refused and nothing is stored. The score stored, the game's
// achievements it earns are granted with it.
RouteReply report_pellom_score(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  // These bounds keep the arithmetic below far from overflow: the largest sum is 1,000,000 + 8 ×
  // 1,000,000 = 9,000,000.
  const auto bits = fields.optional_integer("bits", 0, 1000000);
  const auto bytes = fields.optional_integer("bytes", 0, 1000000);
  const auto score = fields.optional_integer("score", 0, 100000000);
  const auto time = fields.optional_integer("time", 0, kDayMs);
  const auto start = fields.optional_integer("start", 0, INT64_C(1) << 50);
  const auto finish = fields.optional_integer("finish", 0, INT64_C(1) << 50);
  // Only a missing field is refused here. A reported 0 is a present value and goes on to the next
  // checks.
  if (!bits || !bytes || !score || !time || !start || !finish) fail(400);
  if (*score != *bits + 8 * *bytes) fail(400, "The score does not add up");
  // Ten pickups a second means 100 ms for each, so 30 pickups need a time of at least 3000 ms, and
  // exactly 3000 passes.
  if ((*bits + *bytes) * 100 > *time) fail(400, "Too many pickups for the time played");
  // Start to finish may differ from the reported time by up to two seconds, and the finish may lie
  // up to a minute ahead of the server's clock. A game from 1000 to 61000 with a time of 59000 is
  // off by 1000 and passes.
  if (*finish < *start || std::llabs(*finish - *start - *time) > 2000 || *finish > ctx.now() + 60000) {
    fail(400, "The game's times do not agree");
  }
  const auto board = store::leaderboard_of_game(ctx.db, kPellomGame);
  if (!board) fail(404);
  store::ScoreRow row;
  row.id = ctx.new_id();
  row.leaderboard = board->id;
  row.game = kPellomGame;
  row.user = call.user();
  // The score is stored as text in a single column, the one first_column later parses for ranking.
  row.columns = {std::to_string(*score)};
  row.created = row.updated = ctx.now();
  // The score and its achievements are committed together. Publishing waits until after the
  // commit, so nobody is told of a grant that was not stored.
  store::Transaction tx(ctx.db);
  store::insert_score(ctx.db, row);
  const auto earned = grant_achievements(ctx, call.user(), pellom_achievement_keys(*score));
  tx.commit();
  publish_grants(ctx, kPellomGame, earned);
  return {};
}

}  // namespace

// Also registers the Orbix and match proposal routes, so this one call covers every game route.
void add_game_routes(RouteTable& table) {
  table.add("listGames", list_games);
  table.add("listAchievements", list_achievements);
  table.add("listAchievementGrants", list_achievement_grants);
  table.add("listHighScores", list_high_scores);
  table.add("getLeaderboard", get_leaderboard);
  table.add("getMyHighScore", get_my_high_score);
  table.add("reportPellomScore", report_pellom_score);
  add_orbix_routes(table);
  add_match_proposal_routes(table);
}

// Gathers the Orbix and match proposal streams behind one call, as add_game_routes does for
// routes.
void add_game_streams(streams::StreamGate& gate) {
  add_orbix_streams(gate);
  add_match_proposal_streams(gate);
}

}  // namespace kova::routes
