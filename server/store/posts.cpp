#include "store/posts.h"

#include <nlohmann/json.hpp>

namespace kova::store {
namespace {

#define POST_COLUMNS                                                                                             \
  "id, author, body, title, group_id, reply_to, echoing, score, likes, echoes, replies, publish, draft_expires," \
  " created, updated"
// What reads select: the written columns and the counts kept beside them.
#define POST_SELECT POST_COLUMNS ", views"

PostRow read_post_columns(const Query& q) {
  PostRow p;
  p.id = q.integer(0);
  p.author = q.integer(1);
  p.body = q.optional_text(2);
  p.title = q.optional_text(3);
  p.group_id = q.optional_integer(4);
  p.reply_to = q.optional_integer(5);
  p.echoing = q.optional_integer(6);
  p.score = q.integer(7);
  p.likes = q.integer(8);
  p.echoes = q.integer(9);
  p.replies = q.integer(10);
  p.publish = q.optional_integer(11);
  p.draft_expires = q.optional_integer(12);
  p.created = q.integer(13);
  p.updated = q.optional_integer(14);
  p.views = q.integer(15);
  return p;
}

std::vector<int64_t> attachments_of(Database& db, int64_t post) {
  auto q = db.query("SELECT id FROM files WHERE post = ?1 ORDER BY position");
  q.bind(1, post);
  return q.integers();
}

std::vector<PostRow> read_posts(Database& db, Query& q) {
  auto posts = q.rows(read_post_columns);
  for (auto& post : posts) post.attachments = attachments_of(db, post.id);
  return posts;
}

std::string json_ids(const std::vector<int64_t>& ids) { return nlohmann::json(ids).dump(); }

ReactionRow read_reaction(const Query& q) {
  return ReactionRow{q.integer(0), q.integer(1), q.text(2), q.integer(3), q.optional_integer(4)};
}

}  // namespace

void insert_post(Database& db, const PostRow& p) {
  auto q = db.query("INSERT INTO posts (" POST_COLUMNS
                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
  q.bind(1, p.id).bind(2, p.author).bind(3, p.body).bind(4, p.title).bind(5, p.group_id).bind(6, p.reply_to);
  q.bind(7, p.echoing).bind(8, p.score).bind(9, p.likes).bind(10, p.echoes).bind(11, p.replies);
  q.bind(12, p.publish).bind(13, p.draft_expires).bind(14, p.created).bind(15, p.updated).run();
}

std::optional<PostRow> find_post(Database& db, int64_t id) {
  auto q = db.query("SELECT " POST_SELECT " FROM posts WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  auto post = read_post_columns(q);
  post.attachments = attachments_of(db, post.id);
  return post;
}

std::vector<PostRow> find_published_posts(Database& db, const std::vector<int64_t>& ids) {
  std::vector<PostRow> out;
  for (const auto id : ids) {
    auto post = find_post(db, id);
    if (post && post->publish) out.push_back(std::move(*post));
  }
  return out;
}

void publish_post(Database& db, int64_t id, int64_t now) {
  db.query("UPDATE posts SET publish = ?2, draft_expires = NULL WHERE id = ?1").bind(1, id).bind(2, now).run();
}

void delete_post(Database& db, int64_t id) { db.query("DELETE FROM posts WHERE id = ?1").bind(1, id).run(); }

void set_post_body(Database& db, int64_t id, const std::string& body) {
  db.query("UPDATE posts SET body = ?2 WHERE id = ?1").bind(1, id).bind(2, body).run();
}

void add_to_echoes(Database& db, int64_t post, int64_t delta) {
  db.query("UPDATE posts SET echoes = max(0, echoes + ?2) WHERE id = ?1").bind(1, post).bind(2, delta).run();
}

void add_to_replies(Database& db, int64_t post, int64_t delta) {
  db.query("UPDATE posts SET replies = max(0, replies + ?2) WHERE id = ?1").bind(1, post).bind(2, delta).run();
}

void add_to_score(Database& db, int64_t post, int64_t score_delta, int64_t likes_delta) {
  auto q = db.query("UPDATE posts SET score = score + ?2, likes = max(0, likes + ?3) WHERE id = ?1");
  q.bind(1, post).bind(2, score_delta).bind(3, likes_delta).run();
}

// Hot: engagement over age. Engagement is the score (never below zero) plus two per reply and one per
// echo, plus one so that fresh posts without any still rank by age; it is divided by the square of the
// post's age in hours plus two, so a post loses half its heat within its first hours and a day-old
// post needs some forty times the engagement of a new one to stay level with it.
std::vector<int64_t> hot_post_ids(Database& db, const HotQuery& h) {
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
  auto q = db.query(
      "SELECT " POST_SELECT " FROM posts WHERE " POST_VISIBLE_TO_VIEWER " AND reply_to IS NULL"
      " AND (?1 = '[]' AND ?2 = '[]' OR author IN (SELECT value FROM json_each(?1))"
      "      OR group_id IN (SELECT value FROM json_each(?2)))"
      " AND (?3 IS NULL OR publish < ?3) AND (?4 IS NULL OR id < ?4)"
      " ORDER BY publish DESC, id DESC LIMIT ?5");
  q.bind(1, json_ids(f.authors)).bind(2, json_ids(f.groups)).bind(3, f.before_publish).bind(4, f.before_id);
  q.bind(5, f.limit);
  bind_viewer(q, f.viewer);
  return read_posts(db, q);
}

std::vector<PostRow> replies_of(Database& db, int64_t post, const PostViewer& viewer) {
  auto q = db.query("SELECT " POST_SELECT " FROM posts WHERE reply_to = ?1 AND " POST_VISIBLE_TO_VIEWER
                    " ORDER BY publish, id");
  q.bind(1, post);
  bind_viewer(q, viewer);
  return read_posts(db, q);
}

std::optional<ReactionRow> find_reaction(Database& db, int64_t user, int64_t post) {
  auto q = db.query("SELECT user, post, type, created, updated FROM reactions WHERE user = ?1 AND post = ?2");
  q.bind(1, user).bind(2, post);
  if (!q.step()) return std::nullopt;
  return read_reaction(q);
}

void save_reaction(Database& db, const ReactionRow& r) {
  auto q = db.query(
      "INSERT INTO reactions (user, post, type, created, updated) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT (user, post) DO UPDATE SET type = excluded.type, updated = excluded.updated");
  q.bind(1, r.user).bind(2, r.post).bind(3, r.type).bind(4, r.created).bind(5, r.updated).run();
}

void delete_reaction(Database& db, int64_t user, int64_t post) {
  db.query("DELETE FROM reactions WHERE user = ?1 AND post = ?2").bind(1, user).bind(2, post).run();
}

#define REACTION_OF_VISIBLE_POST                                                                           \
  "SELECT r.user, r.post, r.type, r.created, r.updated FROM reactions r JOIN posts ON posts.id = r.post" \
  " WHERE r.user = ?1 AND " POST_VISIBLE_TO_VIEWER

std::vector<ReactionRow> reactions_of(Database& db, const PostViewer& user, const std::vector<int64_t>& posts) {
  auto q = db.query(REACTION_OF_VISIBLE_POST " AND r.post IN (SELECT value FROM json_each(?2))");
  q.bind(1, user.user).bind(2, json_ids(posts));
  bind_viewer(q, user);
  return q.rows(read_reaction);
}

std::vector<ReactionRow> all_reactions_of(Database& db, const PostViewer& user, int64_t limit) {
  auto q = db.query(REACTION_OF_VISIBLE_POST " ORDER BY coalesce(r.updated, r.created) DESC LIMIT ?2");
  q.bind(1, user.user).bind(2, limit);
  bind_viewer(q, user);
  return q.rows(read_reaction);
}

void delete_expired_drafts(Database& db, int64_t now) {
  db.query("DELETE FROM posts WHERE draft_expires IS NOT NULL AND draft_expires < ?1").bind(1, now).run();
}

}  // namespace kova::store
