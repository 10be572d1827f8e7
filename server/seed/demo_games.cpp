/*
 * Gives the demo's games some activity: thumbnails, a set of Pellom scores, one running and one
 * finished Orbix match, and an open challenge. It works on rows that exist already, finding games
 * by slug or fixed number and people through the map of user names, whose at() throws for a
 * missing name. Times are counted back from the caller's now.
 */
#include "seed/demo_games.h"

#include <array>
#include <tuple>

#include "store/games.h"
#include "store/matches.h"

namespace kova::seed {
namespace {

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kPellomLeaderboard = 1;

void add_pellom_scores(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  // Each entry is a player, the points and the age in minutes. rune appears twice, with 412 points
  // two days ago and 198 half an hour ago, so the newest score is not the best one.
  const std::array<std::tuple<const char*, int, int64_t>, 7> scores = {{
      {"rune", 412, 2 * 24 * 60},
      {"juno", 275, 90},
      {"sable", 160, 3 * 24 * 60},
      {"pixel", 233, 40 * 24 * 60},
      {"rune", 198, 30},
      {"ember", 87, 12 * 60},
      {"nova", 301, 9 * 24 * 60},
  }};
  for (const auto& [who, points, minutes_ago] : scores) {
    store::ScoreRow score;
    score.id = ctx.new_id();
    score.leaderboard = kPellomLeaderboard;
    score.game = 2;
    score.user = users.at(who);
    // Score columns are texts, so 412 is stored as "412".
    score.columns = {std::to_string(points)};
    score.created = score.updated = now - minutes_ago * kMinute;
    store::insert_score(ctx.db, score);
  }
}

// Fills only what both matches share; board, turn and result are left to the caller, which also
// does the insert.
store::OrbixMatchRow match_between(routes::Context& ctx, int64_t x, int64_t o, int64_t created) {
  store::OrbixMatchRow match;
  match.id = ctx.new_id();
  match.x = x;
  match.o = o;
  match.created = created;
  return match;
}

void add_orbix_matches(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  // nova X, pixel O: turn 3, the board drops after nova's move
  auto playing = match_between(ctx, users.at("nova"), users.at("pixel"), now - 20 * kMinute);
  // The first nine characters are the cells: X in the first and O in the fifth, the middle one.
  // With one move each, turn 3 belongs to X, which is why whose_turn is nova.
  playing.board = "X---O----2";
  playing.turn = 3;
  playing.whose_turn = users.at("nova");
  playing.updated = playing.last_turn = now - 15 * kMinute;
  store::insert_match(ctx.db, playing);
  // rune X won on turn 5 with a line through the middle after the drop
  auto won = match_between(ctx, users.at("rune"), users.at("nova"), now - 26 * 60 * kMinute);
  // The three X in cells four to six are the middle line that wins for rune. winner and finished
  // are set together.
  won.board = "O--XXX---1";
  won.turn = 5;
  won.winner = users.at("rune");
  won.finished = true;
  won.updated = won.last_turn = now - 25 * 60 * kMinute;
  store::insert_match(ctx.db, won);

  store::MatchProposalRow challenge;
  challenge.id = ctx.new_id();
  challenge.from = users.at("juno");
  challenge.to = users.at("nova");
  challenge.game = 1;
  challenge.created = now - 10 * kMinute;
  store::insert_proposal(ctx.db, challenge);
}

}  // namespace

void add_demo_games(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  // The slugs have to match those given in add_games.
  store::set_game_thumbnail(ctx.db, "orbix", "/games/orbix.svg");
  store::set_game_thumbnail(ctx.db, "pellom", "/games/pellom.svg");
  add_pellom_scores(ctx, now, users);
  add_orbix_matches(ctx, now, users);
}

}  // namespace kova::seed
