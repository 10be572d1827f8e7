// Challenges between users: proposing a match, answering it, and the proposer hearing the answer.
#include "routes/fields.h"
#include "routes/game_records.h"
#include "routes/games.h"
#include "routes/notify.h"
#include "routes/orbix_play.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/games.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr const char* kGameIcon = "/icons/game.svg";

// What a challenge's notification says: its type, and its English title and words after the name.
struct ChallengeNews {
  const char* type;
  const char* title;
  // Starts with a space because it is appended directly to the username: "mira" becomes "mira
  // declined your challenge."
  const char* after_name;
};

constexpr ChallengeNews kChallenged{"matchChallenge", "Match challenge", " challenged you to Orbix Arena."};
constexpr ChallengeNews kAccepted{"challengeAccepted", "Challenge accepted", " accepted your challenge. Your move!"};
constexpr ChallengeNews kDeclined{"challengeDeclined", "Challenge declined", " declined your challenge."};

// Tells `to` what `from` did about a challenge, stored now and pushed once committed.
store::NotificationRow challenge_note(Context& ctx, int64_t to, int64_t from, const ChallengeNews& news, std::string href) {
  const auto sender = store::find_user(ctx.db, from);
  // The sender's name is passed twice, once inside the finished English sentence and once on its
  // own under "name". The caller must hold an open transaction and publish the returned row after
  // committing.
  return store_notification(ctx, {to, news.title, sender->username + news.after_name, kGameIcon, std::move(href), news.type,
                                   {{"name", sender->username}}});
}

RouteReply propose_match(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto to = fields.id("user");
  const auto game = fields.optional_integer("game", 1, INT32_MAX);
  if (!game) fail(400);
  if (to == call.user()) fail(400, "You cannot challenge yourself");
  const auto other = store::find_user(ctx.db, to);
  // A bot gets the same 404 as an unknown user, so it cannot be challenged.
  if (!other || other->bot) fail(404);
  if (*game != kOrbixGame) fail(404, "Only ORBIX matches can be proposed");
  // Checked before any row is built, so a second challenge while one is open changes nothing.
  if (store::pending_proposal_between(ctx.db, call.user(), to)) fail(409, "A challenge between you is already pending");
  store::MatchProposalRow proposal;
  proposal.id = ctx.new_id();
  proposal.from = call.user();
  proposal.to = to;
  proposal.game = *game;
  proposal.created = ctx.now();
  // The proposal and its notification are committed together, and the push follows the commit so
  // that it never announces a challenge that was not stored.
  store::Transaction tx(ctx.db);
  store::insert_proposal(ctx.db, proposal);
  const auto note = challenge_note(ctx, to, call.user(), kChallenged, orbix_path());
  tx.commit();
  publish_notifications(ctx, {note});
  // The reply is the proposal's id, which the challenger can then use to open the acceptance
  // stream.
  return {codec::Value::id(proposal.id), {}};
}

RouteReply list_match_proposals(Context& ctx, const RouteCall& call) {
  std::optional<int64_t> game;
  std::optional<std::string> filter;
  // A request that is not a record is not an error: it lists the pending proposals of both
  // directions and all games.
  if (call.request.is<codec::Record>()) {
    const Fields fields(call.request);
    game = fields.optional_integer("game", 0, INT32_MAX);
    filter = fields.optional_text("filter", 4, 8);
    // The length bounds 4 and 8 are those of "sent" and "received". Another word of fitting
    // length, such as "both", is refused here.
    if (filter && *filter != "sent" && *filter != "received") fail(400);
  }
  codec::List proposals;
  std::vector<int64_t> people;
  for (const auto& proposal : store::pending_proposals_of(ctx.db, call.user(), game)) {
    const bool sent = proposal.from == call.user();
    // Both sides are booleans, so a difference means the wrong direction. With the filter
    // "received", a proposal the caller sent compares false with true and is skipped.
    if (filter && (*filter == "sent") != sent) continue;
    proposals.push_back(match_proposal_record(proposal));
    // Collects the other side of each proposal, so the reply's users are the opponents and not the
    // caller.
    people.push_back(sent ? proposal.to : proposal.from);
  }
  return {codec::Record().add("proposals", std::move(proposals)).add("users", user_list(store::find_users(ctx.db, people))),
          {}};
}

// Says who may settle a proposal: accepting is for the challenged user alone, while declining is
// open to both because the challenger withdraws by the same route.
enum class Answerer { challenged_only, either_side };

// A pending proposal the caller may answer: one to the caller, or (withdrawing) one of theirs.
store::MatchProposalRow pending_proposal(Context& ctx, const RouteCall& call, Answerer answerer) {
  const auto proposal = store::find_proposal(ctx.db, read_id(call.request));
  if (!proposal) fail(404);
  // True only where the route allows either side. On accepting, the proposer is therefore refused
  // like any stranger.
  const bool proposer = answerer == Answerer::either_side && proposal->from == call.user();
  if (proposal->to != call.user() && !proposer) fail(401, "Only the challenged user may answer");
  // The caller's right to answer is tested before the status, so an outsider is not told whether
  // the challenge was settled.
  if (proposal->status != "pending") fail(409, "This challenge was already answered");
  return *proposal;
}

// Sends the outcome to the topic named by the proposal's id. The match is null when there is none,
// and the field is then left out. The caller updates the proposal's status beforehand, as the
// record is built from the row given.
void tell_proposer(Context& ctx, const store::MatchProposalRow& proposal, const store::OrbixMatchRow* match) {
  codec::Record answer;
  answer.add("proposal", match_proposal_record(proposal));
  if (match) answer.add("match", orbix_match_record(*match));
  ctx.hub.publish_topic(streams::Stream::proposal_acceptance, proposal.id, std::move(answer));
  // Closing comes after publishing, so the answer goes out before the topic ends. A settled
  // proposal has no further answer to send.
  ctx.hub.close_topic(streams::Stream::proposal_acceptance, proposal.id, 1000, "Challenge answered");
}

// The proposer takes X and moves first.
RouteReply accept_match_proposal(Context& ctx, const RouteCall& call) {
  auto proposal = pending_proposal(ctx, call, Answerer::challenged_only);
  store::Transaction tx(ctx.db);
  // The match starts inside the transaction, because its id is needed to settle the proposal. If
  // settling fails, the request ends before the commit that would keep the match.
  const auto match = start_orbix_match(ctx, proposal.from, proposal.to, std::nullopt);
  // The pending check ran before the transaction began, so this result is tested too, and a
  // proposal that could not be settled gives 409.
  if (!store::settle_proposal(ctx.db, proposal.id, "accepted", match.id, ctx.now())) fail(409);
  const auto note = challenge_note(ctx, proposal.from, proposal.to, kAccepted, orbix_match_path(match.id));
  tx.commit();
  publish_notifications(ctx, {note});
  // The local copy was read before settling, so its status and time are set by hand for the record
  // sent to the proposer.
  proposal.status = "accepted";
  proposal.updated = ctx.now();
  tell_proposer(ctx, proposal, &match);
  return {codec::Value::id(match.id), {}};
}

// Declining by the challenged user; withdrawing ("Undo") by the challenger, since the catalogue
// has no route of its own for that.
RouteReply decline_match_proposal(Context& ctx, const RouteCall& call) {
  auto proposal = pending_proposal(ctx, call, Answerer::either_side);
  // pending_proposal has admitted only the two sides, so if the caller is not the proposer they
  // are the challenged user.
  const bool withdrawn = proposal.from == call.user();
  store::Transaction tx(ctx.db);
  if (!store::settle_proposal(ctx.db, proposal.id, "rejected", std::nullopt, ctx.now())) fail(409);
  std::vector<store::NotificationRow> notes;
  // No notification is stored on withdrawal, since its receiver would be the very user who
  // withdrew. The list passed on below is then empty.
  if (!withdrawn) {
    notes.push_back(challenge_note(ctx, proposal.from, proposal.to, kDeclined, orbix_path()));
  }
  tx.commit();
  publish_notifications(ctx, notes);
  proposal.status = "rejected";
  proposal.updated = ctx.now();
  // Runs for a withdrawal too, so a stream the challenger still has open gets the "rejected"
  // record and is closed.
  tell_proposer(ctx, proposal, nullptr);
  return {};
}

// Only the challenger listens for the answer to a challenge: the single field `id`.
std::variant<int64_t, std::string> open_acceptance_stream(Context& ctx, const codec::Value& request, int64_t user) {
  const auto id = request.is<codec::Record>() ? Fields(request).id("id") : read_id(request);
  const auto proposal = store::find_proposal(ctx.db, id);
  if (!proposal) return std::string("Challenge not found");
  if (proposal->from != user) return std::string("Only the challenger hears the answer");
  return proposal->id;
}

}  // namespace

void add_match_proposal_routes(RouteTable& table) {
  table.add("proposeMatch", propose_match);
  table.add("listMatchProposals", list_match_proposals);
  table.add("acceptMatchProposal", accept_match_proposal);
  table.add("declineMatchProposal", decline_match_proposal);
}

// Registers the opening check with the stream it guards. The stream value must match the one
// tell_proposer uses, or the answers would go to a topic with no listeners.
void add_match_proposal_streams(streams::StreamGate& gate) {
  gate.add_topic_route("listenForProposalAcceptance",
                       {streams::Stream::proposal_acceptance, open_acceptance_stream, nullptr});
}

}  // namespace kova::routes
