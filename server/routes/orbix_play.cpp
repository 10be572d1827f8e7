/*
 * Runs a match from its creation to its result, with the stored row as the only state of the game.
 * A human move enters through place_piece, is judged by the engine and goes through store_move,
 * which saves it, pushes it to listeners and schedules the computer if the turn is now its own.
 * The computer's reply comes back through the same store_move from a timer. An update is made
 * against the turn number the move was based on, so one turn takes one move.
 */
#include "routes/orbix_play.h"

#include <iostream>
#include <random>

#include "games/orbix/rules.h"
#include "routes/game_records.h"
#include "routes/orbix_achievements.h"
#include "routes/route_error.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

namespace orbix = games::orbix;

// How long the computer seems to think before its move.
constexpr int kThinkMinMs = 600;
// Both ends are included: a pause can last exactly 600 or 1200 milliseconds.
constexpr int kThinkMaxMs = 1200;

// One generator, seeded on first use, serves both the pauses and the computer's choice of move. It
// has no lock, so its users must not run at the same time.
std::mt19937& random_source() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

// Relies on the board being text that board_text wrote, as start_orbix_match and after_move store
// it.
orbix::Position position_of(const store::OrbixMatchRow& match) {
  return orbix::Position{*orbix::parse_board(match.board), static_cast<int>(match.turn)};
}

std::string refusal_text(orbix::MoveError error) {
  switch (error) {
    case orbix::MoveError::square_outside: return "Squares are numbered 0 to 8";
    case orbix::MoveError::occupied: return "That square is taken";
    default: return "The match is over";
  }
}

// Any piece other than X maps to the O player.
int64_t player_of(const store::OrbixMatchRow& match, orbix::Cell piece) { return piece == orbix::Cell::x ? match.x : match.o; }

// The match after a legal move: board, turn, whose turn and the result.
store::OrbixMatchRow after_move(const store::OrbixMatchRow& match, const orbix::Played& played, int64_t now) {
  auto next = match;
  next.board = orbix::board_text(played.position);
  next.turn = played.position.turn;
  next.updated = next.last_turn = now;
  next.finished = played.result != orbix::Result::playing;
  // The turn holder is cleared first and set again only while play goes on, so a finished match
  // has none. On a draw neither winner line applies and the winner stays empty.
  next.whose_turn.reset();
  if (played.result == orbix::Result::x_won) next.winner = match.x;
  if (played.result == orbix::Result::o_won) next.winner = match.o;
  if (!next.finished) next.whose_turn = player_of(match, played.position.mover());
  return next;
}

// Declared ahead because the calls form a loop: the timer set by schedule_computer plays a move,
// store_move saves it, and that calls schedule_computer again.
void play_computer_move(Context& ctx, int64_t match_id);

void schedule_computer(Context& ctx, const store::OrbixMatchRow& match) {
  // Lets store_move call this after any move. Once the computer has played, the turn belongs to X
  // and the loop stops here.
  if (!match.computer || match.finished || match.whose_turn != match.o) return;
  std::uniform_int_distribution<int> pause(kThinkMinMs, kThinkMaxMs);
  // Only the id is kept, since the match may change during the pause; play_computer_move reads it
  // afresh.
  ctx.hub.after(std::chrono::milliseconds(pause(random_source())), [&ctx, id = match.id] {
    // No request is waiting for this move, so failures are logged here and do not escape into the
    // hub's timer.
    try {
      play_computer_move(ctx, id);
    } catch (const std::exception& error) {
      std::cerr << "computer move failed: " << error.what() << "\n";
    } catch (const RouteError& error) {
      std::cerr << "computer move refused: " << error.status << "\n";
    }
  });
}

// Stores the move if the turn is still the one it was made for, then tells everyone.
bool store_move(Context& ctx, const store::OrbixMatchRow& match, const orbix::Played& played) {
  const auto next = after_move(match, played, ctx.now());
  store::Transaction tx(ctx.db);
  // The condition is the turn number before the move. When it no longer matches, the function
  // leaves without committing, publishing or scheduling.
  if (!store::update_match_after_move(ctx.db, next, match.turn)) return false;
  // Grants are stored in the same transaction as the result, and after the update, because the
  // streak count reads this match too.
  const auto grants = next.finished ? grant_orbix_achievements(ctx, next) : EarnedGrants{};
  tx.commit();
  // Listeners hear of the move only after the commit. The final position must go out before the
  // topic is closed, or they would miss it.
  ctx.hub.publish_topic(streams::Stream::orbix_plays, next.id, orbix_match_record(next));
  if (next.finished) ctx.hub.close_topic(streams::Stream::orbix_plays, next.id, 1000, "Match over");
  publish_grants(ctx, kOrbixGame, grants);
  schedule_computer(ctx, next);
  return true;
}

void play_computer_move(Context& ctx, int64_t match_id) {
  const auto match = store::find_match(ctx.db, match_id);
  // The state may have changed since the timer was set, so the conditions are checked again before
  // a move is chosen.
  if (!match || match->finished || !match->computer || match->whose_turn != match->o) return;
  const auto strength = *orbix::strength_named(*match->computer);
  const auto position = position_of(*match);
  const auto move = orbix::choose_move(position, strength, random_source());
  // The result is ignored on purpose: false means the turn has already been used, and there is
  // nobody to tell.
  store_move(ctx, *match, std::get<orbix::Played>(orbix::play(position, move.square)));
}

}  // namespace

// Finds the account by username and creates it only if absent. It opens no transaction, so a new
// account and the match that needed it can be committed together by the caller. A strength named
// easy gives the slug kovaeasyorbixbot.
int64_t computer_user(Context& ctx, orbix::Strength strength) {
  const std::string username(orbix::bot_username(strength));
  if (const auto existing = store::find_user_by_username(ctx.db, username)) return existing->id;
  store::UserRow bot;
  bot.id = ctx.new_id();
  bot.username = username;
  bot.slug = "kova" + std::string(orbix::strength_name(strength)) + "orbixbot";
  bot.email = bot.slug + "@bots.kova.invalid";
  bot.bot = true;
  bot.dm_preference = "none";
  bot.joined = bot.last_login = bot.last_super = bot.created = ctx.now();
  store::insert_user(ctx.db, bot);
  return bot.id;
}

store::OrbixMatchRow start_orbix_match(Context& ctx, int64_t x, int64_t o, std::optional<orbix::Strength> computer) {
  store::OrbixMatchRow match;
  match.id = ctx.new_id();
  match.x = x;
  match.o = o;
  match.board = orbix::board_text(orbix::start_position());
  match.turn = 1;
  match.whose_turn = x;
  // Stays empty between two people. The stored name is what play_computer_move later turns back
  // into a strength, and it also ends the orbix_beat_ achievement key.
  if (computer) match.computer = std::string(orbix::strength_name(*computer));
  match.created = ctx.now();
  store::insert_match(ctx.db, match);
  return match;
}

void place_piece(Context& ctx, int64_t match_id, int64_t user, int square) {
  const auto match = store::find_match(ctx.db, match_id);
  if (!match) fail(404);
  if (user != match->x && user != match->o) fail(401, "You do not play in this match");
  const auto position = position_of(*match);
  // The engine needs to know only that play is over, so a finished match is passed as a draw
  // whoever won.
  const auto result = match->finished ? orbix::Result::draw : orbix::Result::playing;
  const auto outcome = orbix::play(position, square, result);
  if (const auto* error = std::get_if<orbix::MoveError>(&outcome)) {
    fail(*error == orbix::MoveError::square_outside ? 400 : 409, refusal_text(*error));
  }
  // Checked after the engine's rules, so an occupied square is reported as taken even to a player
  // whose turn it is not.
  if (match->whose_turn != user) fail(409, "Not your turn");
  // Two requests can both pass the check above; the one that stores second gets this 409.
  if (!store_move(ctx, *match, std::get<orbix::Played>(outcome))) fail(409, "Not your turn");
}

// Friendship with either player is enough, but it has to be accepted.
bool may_watch(Context& ctx, const store::OrbixMatchRow& match, int64_t user) {
  if (user == match.x || user == match.o) return true;
  const auto friendship_x = store::find_friendship(ctx.db, user, match.x);
  const auto friendship_o = store::find_friendship(ctx.db, user, match.o);
  return (friendship_x && friendship_x->accepted) || (friendship_o && friendship_o->accepted);
}

}  // namespace kova::routes
