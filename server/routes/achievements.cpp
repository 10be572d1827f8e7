/*
 * Records achievements for a user, adds their points and announces them. grant_achievements skips
 * unknown keys and returns just the grants it inserted; publish_grants takes that result and sends
 * it in one call.
 */
#include "routes/achievements.h"

#include "routes/game_records.h"
#include "store/games.h"

namespace kova::routes {

EarnedGrants grant_achievements(Context& ctx, int64_t user, const std::vector<std::string>& keys) {
  EarnedGrants earned{user, {}};
  for (const auto& key : keys) {
    const auto achievement = store::find_achievement_by_key(ctx.db, key);
    if (!achievement) continue;
    const store::AchievementGrantRow grant{achievement->id, user, achievement->game, ctx.now()};
    // Inserting comes before the points, so a grant that is not inserted adds none and is not
    // announced.
    if (!store::insert_grant(ctx.db, grant)) continue;
    store::add_points(ctx.db, user, achievement->points);
    earned.grants.push_back(grant);
  }
  return earned;
}

void publish_grants(Context& ctx, int64_t game, const EarnedGrants& earned) {
  if (earned.grants.empty()) return;
  codec::List records;
  for (const auto& grant : earned.grants) records.push_back(achievement_grant_record(grant));
  ctx.hub.publish_to_users_on(streams::Stream::achievement_grants, {earned.user}, game, std::move(records));
}

}  // namespace kova::routes
