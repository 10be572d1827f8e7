// Finding people to chat with, and finding messages in one's chats.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "routes/chat_access.h"
#include "routes/fields.h"
#include "routes/plain_text.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr int64_t kDefaultCandidates = 20;
constexpr int64_t kMaxCandidates = 50;
// How many user-name matches a search looks through for people not listed yet.
constexpr int64_t kSearchScan = 200;
constexpr int64_t kDefaultResults = 20;
constexpr int64_t kMaxResults = 50;
constexpr size_t kMaxQuery = 100;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The candidate list in the making: each person once, under the first kind
// that names them, and only people the caller can chat with.
class Candidates {
 public:
  Candidates(Context& ctx, int64_t caller, std::optional<std::string> query, size_t limit)
      : ctx_(ctx), caller_(caller), query_(std::move(query)), limit_(limit) {
    seen_.insert(caller);
  }

  // Adds the users in user-name order.
  void add(std::vector<store::UserRow> users, const char* type) {
    std::sort(users.begin(), users.end(), [](const auto& a, const auto& b) {
      return std::make_pair(search_key(a.username), a.id) < std::make_pair(search_key(b.username), b.id);
    });
    for (const auto& user : users) {
      if (list_.size() == limit_) return;
      if (!wanted(user)) continue;
      seen_.insert(user.id);
      list_.push_back(codec::Record().add("user", user_record(user)).add("type", type));
    }
  }

  codec::List take() { return std::move(list_); }

 private:
  // An existing direct chat stays open whatever the other's preference says now.
  bool wanted(const store::UserRow& user) const {
    if (seen_.count(user.id)) return false;
    if (query_ && !starts_with_ignoring_case(user.username, *query_)) return false;
    return !direct_chat_refusal(ctx_, user, caller_) || store::find_direct_chat(ctx_.db, caller_, user.id);
  }

  Context& ctx_;
  int64_t caller_;
  std::optional<std::string> query_;
  size_t limit_;
  std::unordered_set<int64_t> seen_;
  codec::List list_;
};

std::vector<int64_t> followees_and_followers(Context& ctx, int64_t user) {
  auto ids = store::followees_of(ctx.db, user);
  const auto followers = store::followers_of(ctx.db, user);
  ids.insert(ids.end(), followers.begin(), followers.end());
  return ids;
}

// Friends first, then people the caller follows or who follow the caller;
// with a query, only user names starting with it, then anyone else matching.
RouteReply list_chat_candidates(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  auto query = fields.optional_text("query", 1, 20);
  const auto limit = fields.optional_integer("limit", 1, kMaxCandidates).value_or(kDefaultCandidates);
  Candidates candidates(ctx, call.user(), query, static_cast<size_t>(limit));
  candidates.add(store::find_users(ctx.db, store::friends_of(ctx.db, call.user())), "friend");
  candidates.add(store::find_users(ctx.db, followees_and_followers(ctx, call.user())), "interaction");
  if (query) candidates.add(store::find_users_by_prefix(ctx.db, *query, kSearchScan), "search");
  return {candidates.take(), {}};
}

// Newest first, across the chats the caller reads or within one of them.
RouteReply search_chat_messages(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto wanted = search_key(fields.text("query", 1, kMaxQuery));
  store::MessageScan scan{call.user(), fields.optional_id("chat"), fields.optional_id("before")};
  const auto limit = fields.optional_integer("limit", 1, kMaxResults).value_or(kDefaultResults);
  if (wanted.empty()) fail(400);
  if (scan.chat) readable_chat(ctx, *scan.chat, call.user());
  const auto matches = [&wanted](const store::MessageRow& message) {
    return search_key(plain_text(message.content)).find(wanted) != std::string::npos;
  };
  auto rows = store::scan_readable_messages(ctx.db, scan, matches, static_cast<size_t>(limit) + 1);
  const bool has_more = static_cast<int64_t>(rows.size()) > limit;
  if (has_more) rows.pop_back();
  codec::List messages;
  for (const auto& row : rows) messages.push_back(message_record(row));
  return {codec::Record().add("messages", std::move(messages)).add("hasMore", has_more), {}};
}

}  // namespace

void add_chat_search_routes(RouteTable& table) {
  table.add("listChatCandidates", list_chat_candidates);
  table.add("searchChatMessages", search_chat_messages);
}

}  // namespace kova::routes
