#include "routes/post_search.h"

#include <algorithm>
#include <map>
#include <regex>

#include "routes/fields.h"
#include "routes/plain_text.h"
#include "routes/post_access.h"
#include "routes/post_records.h"
#include "routes/route_error.h"
#include "store/posts.h"

namespace kova::routes {
namespace {

constexpr int64_t kBatch = 200;
constexpr int64_t kWeek = 7LL * 24 * 60 * 60 * 1000;
constexpr size_t kMaxScanned = 20000;

// The posts the viewer may see that reply to nothing, newest first, each offered to `visit` until it
// says stop or kMaxScanned were read; a local service holds few enough for a scan without a text index.
template <typename Visit>
void scan_posts(Context& ctx, const store::PostViewer& viewer, std::optional<int64_t> before, Visit visit) {
  size_t scanned = 0;
  for (;;) {
    store::FeedQuery query;
    query.viewer = viewer;
    query.before_id = before;
    query.limit = kBatch;
    const auto batch = store::feed_posts(ctx.db, query);
    for (const auto& post : batch) {
      if (++scanned > kMaxScanned || !visit(post)) return;
    }
    if (static_cast<int64_t>(batch.size()) < kBatch) return;
    before = batch.back().id;
  }
}

// `{query 1–100, before?, limit? 1–50 (20)}`: posts whose text holds the query, newest first; page on
// with `before` = the last id received.
RouteReply search_posts(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto wanted = search_key(fields.text("query", 1, 100));
  const auto limit = fields.optional_integer("limit", 1, 50).value_or(20);
  const auto viewer = post_viewer(ctx, call.signed_in_user);
  PostBundle bundle(ctx, viewer);
  int64_t found = 0;
  scan_posts(ctx, viewer, fields.optional_id("before"), [&](const store::PostRow& post) {
    const auto text = search_key(plain_text(post.body.value_or("")) + " " + post.title.value_or(""));
    if (text.find(wanted) == std::string::npos) return true;
    bundle.add(post);
    return ++found < limit;
  });
  return {bundle.finish(false), {}};
}

// `{limit? 1–50 (10)}`: the hashtags of the last week's posts the caller may see, most used first, as
// {tag, count}.
RouteReply get_trending_hashtags(Context& ctx, const RouteCall& call) {
  const auto limit = call.request.is<codec::Record>() ? Fields(call.request).optional_integer("limit", 1, 50).value_or(10) : 10;
  static const std::regex hashtag(R"((?:^|[^\w&#])#(\w+))");
  std::map<std::string, int64_t> counts;
  const auto since = ctx.now() - kWeek;
  scan_posts(ctx, post_viewer(ctx, call.signed_in_user), std::nullopt, [&](const store::PostRow& post) {
    if (*post.publish < since) return false;
    const auto text = plain_text(post.body.value_or(""));
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hashtag); it != std::sregex_iterator(); ++it) {
      std::string tag = (*it)[1];
      std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
      ++counts[tag];
    }
    return true;
  });
  std::vector<std::pair<std::string, int64_t>> ranked(counts.begin(), counts.end());
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (static_cast<int64_t>(ranked.size()) > limit) ranked.resize(static_cast<size_t>(limit));
  codec::List out;
  for (const auto& [tag, count] : ranked) {
    out.push_back(codec::Record().add("tag", tag).add("count", codec::Value::number(static_cast<double>(count))));
  }
  return {std::move(out), {}};
}

}  // namespace

void add_post_search_routes(RouteTable& table) {
  table.add("searchPosts", search_posts);
  table.add("getTrendingHashtags", get_trending_hashtags);
}

}  // namespace kova::routes
