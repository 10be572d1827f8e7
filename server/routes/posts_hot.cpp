#include "routes/posts_hot.h"

namespace kova::routes {
namespace {

constexpr int64_t kRankingLifetimeMs = 60 * 1000;
// Four pages of 125: all the hot list ever shows.
constexpr int64_t kRanked = 500;
// Orders kept at once; beyond it the oldest go (each scope is a few kilobytes).
constexpr size_t kMaxOrdersKept = 1000;

}  // namespace

std::vector<int64_t> HotRanking::page(store::Database& db, const std::string& range, const store::HotQuery& query) {
  if (ranked_.size() >= kMaxOrdersKept) forget_stale(query.now);
  auto& ranked = ranked_[{range, query.group, store::visibility_scope(db, query.viewer)}];
  if (ranked.at == 0 || query.now - ranked.at >= kRankingLifetimeMs) {
    ranked.ids = store::hot_post_ids(db, {query.viewer, query.since, query.now, query.group, kRanked, 0});
    ranked.at = query.now;
  }
  const auto first = std::min<size_t>(static_cast<size_t>(query.offset), ranked.ids.size());
  const auto last = std::min<size_t>(first + static_cast<size_t>(query.limit), ranked.ids.size());
  return {ranked.ids.begin() + static_cast<std::ptrdiff_t>(first), ranked.ids.begin() + static_cast<std::ptrdiff_t>(last)};
}

// Orders past their minute go; if all are fresh (a burst of viewers of different groups), all go.
void HotRanking::forget_stale(int64_t now) {
  std::erase_if(ranked_, [now](const auto& entry) { return now - entry.second.at >= kRankingLifetimeMs; });
  if (ranked_.size() >= kMaxOrdersKept) ranked_.clear();
}

HotRanking& hot_ranking(Context& ctx) {
  if (!ctx.hot_ranking) ctx.hot_ranking = std::make_shared<HotRanking>();
  return *ctx.hot_ranking;
}

void invalidate_hot_posts(Context& ctx) {
  if (ctx.hot_ranking) ctx.hot_ranking->invalidate();
}

}  // namespace kova::routes
