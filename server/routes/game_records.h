/*
 * Declares one converter for each kind of stored game row, so that routes replying with the same
 * kind share one set of field names. Each only reads the row passed to it.
 */
#pragma once

#include "codec/value.h"
#include "store/games.h"
#include "store/matches.h"

// The games' stored rows as the records clients read.
namespace kova::routes {

codec::Value orbix_match_record(const store::OrbixMatchRow& match);
codec::Value match_proposal_record(const store::MatchProposalRow& proposal);
codec::Value achievement_record(const store::AchievementRow& achievement);
codec::Value achievement_grant_record(const store::AchievementGrantRow& grant);
codec::Value leaderboard_record(const store::LeaderboardRow& leaderboard);
codec::Value score_record(const store::ScoreRow& score);

}  // namespace kova::routes
