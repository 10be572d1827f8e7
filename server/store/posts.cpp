/*
 * Reads and writes posts, their counters and the reactions to them. Lists made for a viewer embed
 * POST_VISIBLE_TO_VIEWER and must call bind_viewer after binding their own parameters, whereas
 * find_post looks up by id alone. Posts come back with attachment ids filled in by a second query,
 * because these live in the files table. The counters are columns changed by deltas: saving or
 * deleting a reaction leaves score and likes alone, so the caller has to adjust them too.
 */
#include "store/posts.h"

#include <nlohmann/json.hpp>

namespace kova::store {
namespace {

std::vector<int64_t> attachments_of(Database& db, int64_t post) {
  auto q = db.query("SELECT id FROM files WHERE post = ?1 ORDER BY position");
  q.bind(1, post);
  return q.integers();
}

// Runs one more query per post for its attachments, so the cost grows with the page size.
std::vector<PostRow> read_posts(Database& db, Query& q) {
  auto posts = kPostsTable.read_all(q);
  for (auto& post : posts) post.attachments = attachments_of(db, post.id);
  return posts;
}

// Gives "[]" for an empty list, the exact text feed_posts compares against to tell that a filter
// is absent.
std::string json_ids(const std::vector<int64_t>& ids) { return nlohmann::json(ids).dump(); }

// The user's reactions to the posts they may see.
std::string select_reactions_to_visible_posts(std::string_view rest) {
  // The joined table keeps its own name because the visibility condition refers to posts by it.
  // The text passed in follows a finished WHERE clause, so it starts with AND or ORDER BY, and ?1
  // is already taken by the user.
  return "SELECT " + kReactionsTable.list("r") +
         " FROM reactions r JOIN posts ON posts.id = r.post WHERE r.user = ?1 AND " POST_VISIBLE_TO_VIEWER " " +
         std::string(rest);
}

}  // namespace

void insert_post(Database& db, const PostRow& post) {
  // Attachments have no column in kPostsTable, so those set on the row are not written here.
  static const std::string sql = kPostsTable.insert();
  auto q = db.query(sql.c_str());
  kPostsTable.bind(q, post).run();
}

std::optional<PostRow> find_post(Database& db, int64_t id) {
  static const std::string sql = kPostsTable.select("WHERE id = ?1");
  auto post = kPostsTable.read_first(db.query(sql.c_str()).bind(1, id));
  if (post) post->attachments = attachments_of(db, post->id);
  return post;
}

std::vector<PostRow> find_published_posts(Database& db, const std::vector<int64_t>& ids) {
  std::vector<PostRow> out;
  // Looking ids up one by one keeps the caller's order and repeats: 7, 3, 7 gives three posts if
  // both are published. Unknown ids and drafts are left out.
  for (const auto id : ids) {
    auto post = find_post(db, id);
    if (post && post->publish) out.push_back(std::move(*post));
  }
  return out;
}

void publish_post(Database& db, int64_t id, int64_t now) {
  // Clearing draft_expires is what keeps a published post out of reach of delete_expired_drafts.
  db.query("UPDATE posts SET publish = ?2, draft_expires = NULL WHERE id = ?1").bind(1, id).bind(2, now).run();
}

void delete_post(Database& db, int64_t id) { db.query("DELETE FROM posts WHERE id = ?1").bind(1, id).run(); }

void set_post_body(Database& db, int64_t id, const std::string& body) {
  db.query("UPDATE posts SET body = ?2 WHERE id = ?1").bind(1, id).bind(2, body).run();
}

void add_to_echoes(Database& db, int64_t post, int64_t delta) {
  // A negative delta takes echoes away, and the count stops at zero: 1 with a delta of -3 becomes
  // 0.
  db.query("UPDATE posts SET echoes = max(0, echoes + ?2) WHERE id = ?1").bind(1, post).bind(2, delta).run();
}

void add_to_replies(Database& db, int64_t post, int64_t delta) {
  db.query("UPDATE posts SET replies = max(0, replies + ?2) WHERE id = ?1").bind(1, post).bind(2, delta).run();
}

void add_to_score(Database& db, int64_t post, int64_t score_delta, int64_t likes_delta) {
  // Unlike likes, the score may fall below zero; only the hot ranking treats a negative score as
  // zero.
  auto q = db.query("UPDATE posts SET score = score + ?2, likes = max(0, likes + ?3) WHERE id = ?1");
  q.bind(1, post).bind(2, score_delta).bind(3, likes_delta).run();
}

// Hot: engagement over age. Engagement is the score (never below zero) plus two per reply and one per
// echo, plus one so that fresh posts without any still rank by age; it is divided by the square of the
// post's age in hours plus two, so a post loses half its heat within its first hours and a day-old
// post needs some forty times the engagement of a new one to stay level with it.
std::vector<int64_t> hot_post_ids(Database& db, const HotQuery& h) {
  // For example, a post three hours old with score 10, two replies and one echo has (10 + 4 + 1 +
  // 1) / 25 = 0.64 and outranks a brand-new post without any, at 1 / 4 = 0.25. The decimal point
  // in the divisor keeps fractions of an hour, so 90 minutes count as 1.5. An unset group binds
  // NULL, which switches that filter off.
  auto q = db.query(
      "SELECT id FROM posts WHERE " POST_VISIBLE_TO_VIEWER " AND publish >= ?1 AND reply_to IS NULL"
      " AND (?3 IS NULL OR group_id = ?3)"
      " ORDER BY (max(score, 0) + 2 * replies + echoes + 1)"
      " / (((?2 - publish) / 3600000.0 + 2) * ((?2 - publish) / 3600000.0 + 2)) DESC, id DESC"
      " LIMIT ?4 OFFSET ?5");
  q.bind(1, h.since).bind(2, h.now).bind(3, h.group).bind(4, h.limit).bind(5, h.offset);
  bind_viewer(q, h.viewer);
  return q.integers();
}

std::vector<PostRow> feed_posts(Database& db, const FeedQuery& f) {
  // AND binds tighter than OR, so the first alternative holds only when both lists are empty, and
  // then all authors and groups pass. With authors [5] and no groups, only posts by 5 remain. The
  // two bounds are exclusive and optional; when both are set, a post has to lie below both.
  static const std::string sql = kPostsTable.select(
      "WHERE " POST_VISIBLE_TO_VIEWER " AND reply_to IS NULL"
      " AND (?1 = '[]' AND ?2 = '[]' OR author IN (SELECT value FROM json_each(?1))"
      "      OR group_id IN (SELECT value FROM json_each(?2)))"
      " AND (?3 IS NULL OR publish < ?3) AND (?4 IS NULL OR id < ?4)"
      " ORDER BY publish DESC, id DESC LIMIT ?5");
  auto q = db.query(sql.c_str());
  q.bind(1, json_ids(f.authors)).bind(2, json_ids(f.groups)).bind(3, f.before_publish).bind(4, f.before_id);
  q.bind(5, f.limit);
  bind_viewer(q, f.viewer);
  return read_posts(db, q);
}

std::vector<PostRow> replies_of(Database& db, int64_t post, const PostViewer& viewer) {
  static const std::string sql =
      kPostsTable.select("WHERE reply_to = ?1 AND " POST_VISIBLE_TO_VIEWER " ORDER BY publish, id");
  auto q = db.query(sql.c_str());
  q.bind(1, post);
  bind_viewer(q, viewer);
  return read_posts(db, q);
}

std::optional<ReactionRow> find_reaction(Database& db, int64_t user, int64_t post) {
  static const std::string sql = kReactionsTable.select("WHERE user = ?1 AND post = ?2");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, post);
  return kReactionsTable.read_first(q);
}

// A changed reaction keeps the time it was first given.
void save_reaction(Database& db, const ReactionRow& reaction) {
  // Needs a unique key on user and post to detect the conflict. The incoming updated replaces the
  // stored one even when it is empty, so callers set it when changing a reaction.
  static const std::string sql = kReactionsTable.insert(
      {}, " ON CONFLICT (user, post) DO UPDATE SET type = excluded.type, updated = excluded.updated");
  auto q = db.query(sql.c_str());
  kReactionsTable.bind(q, reaction).run();
}

void delete_reaction(Database& db, int64_t user, int64_t post) {
  db.query("DELETE FROM reactions WHERE user = ?1 AND post = ?2").bind(1, user).bind(2, post).run();
}

std::vector<ReactionRow> reactions_of(Database& db, const PostViewer& user, const std::vector<int64_t>& posts) {
  static const std::string sql = select_reactions_to_visible_posts("AND r.post IN (SELECT value FROM json_each(?2))");
  auto q = db.query(sql.c_str());
  // A viewer without a user binds NULL here, which equals nothing in SQL, so the result is empty.
  q.bind(1, user.user).bind(2, json_ids(posts));
  bind_viewer(q, user);
  return kReactionsTable.read_all(q);
}

std::vector<ReactionRow> all_reactions_of(Database& db, const PostViewer& user, int64_t limit) {
  // A reaction changed later sorts by that change, an untouched one by its creation.
  static const std::string sql =
      select_reactions_to_visible_posts("ORDER BY coalesce(r.updated, r.created) DESC LIMIT ?2");
  auto q = db.query(sql.c_str());
  q.bind(1, user.user).bind(2, limit);
  bind_viewer(q, user);
  return kReactionsTable.read_all(q);
}

void delete_expired_drafts(Database& db, int64_t now) {
  db.query("DELETE FROM posts WHERE draft_expires IS NOT NULL AND draft_expires < ?1").bind(1, now).run();
}

}  // namespace kova::store
