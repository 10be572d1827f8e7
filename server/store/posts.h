#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"
#include "store/post_visibility.h"

// Posts (drafts until published), their attachments and the reactions to them.
namespace kova::store {

struct PostRow {
  int64_t id = 0;
  int64_t author = 0;
  std::optional<std::string> body;
  std::optional<std::string> title;
  std::optional<int64_t> group_id;
  std::optional<int64_t> reply_to;
  std::optional<int64_t> echoing;
  int64_t score = 0;
  int64_t likes = 0;
  int64_t echoes = 0;
  int64_t replies = 0;
  int64_t views = 0;  // distinct viewers
  std::optional<int64_t> publish;        // empty while a draft
  std::optional<int64_t> draft_expires;  // set while a draft
  int64_t created = 0;
  std::optional<int64_t> updated;
  std::vector<int64_t> attachments;

  bool operator==(const PostRow&) const = default;
};

// The attachments are files that name the post (store/files.h); the view count is kept by
// record_post_view.
inline constexpr Table kPostsTable{
    "posts",
    column<&PostRow::id>("id"),
    column<&PostRow::author>("author"),
    column<&PostRow::body>("body"),
    column<&PostRow::title>("title"),
    column<&PostRow::group_id>("group_id"),
    column<&PostRow::reply_to>("reply_to"),
    column<&PostRow::echoing>("echoing"),
    column<&PostRow::score>("score"),
    column<&PostRow::likes>("likes"),
    column<&PostRow::echoes>("echoes"),
    column<&PostRow::replies>("replies"),
    kept<&PostRow::views>("views"),
    column<&PostRow::publish>("publish"),
    column<&PostRow::draft_expires>("draft_expires"),
    column<&PostRow::created>("created"),
    column<&PostRow::updated>("updated"),
};

struct ReactionRow {
  int64_t user = 0;
  int64_t post = 0;
  std::string type;
  int64_t created = 0;
  std::optional<int64_t> updated;

  bool operator==(const ReactionRow&) const = default;
};

inline constexpr Table kReactionsTable{
    "reactions",
    column<&ReactionRow::user>("user"),
    column<&ReactionRow::post>("post"),
    column<&ReactionRow::type>("type"),
    column<&ReactionRow::created>("created"),
    column<&ReactionRow::updated>("updated"),
};

void insert_post(Database& db, const PostRow& post);
// Drafts included; callers check `publish`.
std::optional<PostRow> find_post(Database& db, int64_t id);
// Published posts among the ids, in the order asked for.
std::vector<PostRow> find_published_posts(Database& db, const std::vector<int64_t>& ids);
void publish_post(Database& db, int64_t id, int64_t now);
// Deletes the post for good; its replies, attachments and reactions go with it.
void delete_post(Database& db, int64_t id);
void set_post_body(Database& db, int64_t id, const std::string& body);
void add_to_replies(Database& db, int64_t post, int64_t delta);
void add_to_echoes(Database& db, int64_t post, int64_t delta);
void add_to_score(Database& db, int64_t post, int64_t score_delta, int64_t likes_delta);

struct HotQuery {
  PostViewer viewer;
  int64_t since = 0;  // only posts published from then on
  int64_t now = 0;
  std::optional<int64_t> group;
  int64_t limit = 0;
  int64_t offset = 0;
};
// Ids of the posts the viewer may see that reply to nothing, hottest first (see posts.cpp for the ranking).
std::vector<int64_t> hot_post_ids(Database& db, const HotQuery& query);

struct FeedQuery {
  PostViewer viewer;
  std::vector<int64_t> authors;  // any of these authors (none: no filter)
  std::vector<int64_t> groups;   // or any of these groups
  std::optional<int64_t> before_publish;
  std::optional<int64_t> before_id;
  int64_t limit = 20;
};
// The posts the viewer may see that reply to nothing, newest first.
std::vector<PostRow> feed_posts(Database& db, const FeedQuery& query);
// The direct replies of a post the viewer may see, oldest first.
std::vector<PostRow> replies_of(Database& db, int64_t post, const PostViewer& viewer);

std::optional<ReactionRow> find_reaction(Database& db, int64_t user, int64_t post);
void save_reaction(Database& db, const ReactionRow& reaction);
void delete_reaction(Database& db, int64_t user, int64_t post);
// The user's reactions to any of the posts (those they may still see).
std::vector<ReactionRow> reactions_of(Database& db, const PostViewer& user, const std::vector<int64_t>& posts);
std::vector<ReactionRow> all_reactions_of(Database& db, const PostViewer& user, int64_t limit);

// Drafts whose hour has passed are removed.
void delete_expired_drafts(Database& db, int64_t now);

}  // namespace kova::store
