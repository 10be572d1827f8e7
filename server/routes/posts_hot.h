#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "routes/context.h"
#include "store/posts.h"

// The hot list's order, kept between requests: ranking every post of the range is what a request
// cost once there are thousands. Any change to posts, reactions or replies drops it; without one it
// is ranked again after a minute, as posts age. Viewers who see the same posts (everyone who sees
// only public ones, or the members of the same private groups) share one order.
namespace kova::routes {

class HotRanking {
 public:
  // The ids of the range (and group) that the query's viewer may see, hottest first, at most
  // `query.limit` from `query.offset`.
  std::vector<int64_t> page(store::Database& db, const std::string& range, const store::HotQuery& query);
  void invalidate() { ranked_.clear(); }

 private:
  struct Ranked {
    std::vector<int64_t> ids;
    int64_t at = 0;
  };
  // range, group, the viewer's visibility scope
  using Key = std::tuple<std::string, std::optional<int64_t>, std::string>;
  std::map<Key, Ranked> ranked_;

  void forget_stale(int64_t now);
};

HotRanking& hot_ranking(Context& ctx);
// After a change that moves posts in the hot list.
void invalidate_hot_posts(Context& ctx);

}  // namespace kova::routes
