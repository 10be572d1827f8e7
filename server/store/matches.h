#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// ORBIX matches and the match proposals between users.
namespace kova::store {

struct OrbixMatchRow {
  int64_t id = 0;
  int64_t x = 0;
  int64_t o = 0;
  std::string board;  // the ten characters of the board
  int64_t turn = 1;
  std::optional<int64_t> whose_turn;  // absent once the match is over
  std::optional<int64_t> winner;
  bool finished = false;
  std::optional<std::string> computer;  // the strength of a computer opponent
  int64_t created = 0;
  std::optional<int64_t> updated;
  std::optional<int64_t> last_turn;

  bool operator==(const OrbixMatchRow&) const = default;
};

inline constexpr Table kOrbixMatchesTable{
    "orbix_matches",
    column<&OrbixMatchRow::id>("id"),
    column<&OrbixMatchRow::x>("x"),
    column<&OrbixMatchRow::o>("o"),
    column<&OrbixMatchRow::board>("board"),
    column<&OrbixMatchRow::turn>("turn"),
    column<&OrbixMatchRow::whose_turn>("whose_turn"),
    column<&OrbixMatchRow::winner>("winner"),
    column<&OrbixMatchRow::finished>("finished"),
    column<&OrbixMatchRow::computer>("computer"),
    column<&OrbixMatchRow::created>("created"),
    column<&OrbixMatchRow::updated>("updated"),
    column<&OrbixMatchRow::last_turn>("last_turn"),
};

void insert_match(Database& db, const OrbixMatchRow& match);
std::optional<OrbixMatchRow> find_match(Database& db, int64_t id);
// Stores the match after a move, only while its turn is still `expected_turn` and it is not over:
// of two moves racing for one turn exactly one is stored. False when the other one won.
bool update_match_after_move(Database& db, const OrbixMatchRow& match, int64_t expected_turn);
// The user's matches, finished or not, newest first.
std::vector<OrbixMatchRow> matches_of(Database& db, int64_t user, bool finished);
// The winners of the user's finished matches, newest first (absent for a draw).
std::vector<std::optional<int64_t>> recent_results(Database& db, int64_t user, int64_t limit);

struct MatchProposalRow {
  int64_t id = 0;
  int64_t from = 0;
  int64_t to = 0;
  int64_t game = 0;
  std::string status = "pending";  // "pending", "accepted" or "rejected"
  std::optional<int64_t> match;
  int64_t created = 0;
  std::optional<int64_t> updated;

  bool operator==(const MatchProposalRow&) const = default;
};

inline constexpr Table kMatchProposalsTable{
    "match_proposals",
    column<&MatchProposalRow::id>("id"),
    column<&MatchProposalRow::from>("from_user"),
    column<&MatchProposalRow::to>("to_user"),
    column<&MatchProposalRow::game>("game"),
    column<&MatchProposalRow::status>("status"),
    column<&MatchProposalRow::match>("match"),
    column<&MatchProposalRow::created>("created"),
    column<&MatchProposalRow::updated>("updated"),
};

void insert_proposal(Database& db, const MatchProposalRow& proposal);
std::optional<MatchProposalRow> find_proposal(Database& db, int64_t id);
// A pending proposal between the two users, either way.
std::optional<MatchProposalRow> pending_proposal_between(Database& db, int64_t a, int64_t b);
// Pending proposals from or to the user, optionally of one game, newest first.
std::vector<MatchProposalRow> pending_proposals_of(Database& db, int64_t user, std::optional<int64_t> game);
// Settles a pending proposal; false when it was no longer pending.
bool settle_proposal(Database& db, int64_t id, const std::string& status, std::optional<int64_t> match, int64_t now);
void delete_proposal(Database& db, int64_t id);

}  // namespace kova::store
