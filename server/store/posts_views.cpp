/*
 * Records who viewed a post and raises its count in one transaction, so the two stay in step.
 */
#include "store/posts_views.h"

namespace kova::store {

bool record_post_view(Database& db, int64_t post, const std::string& viewer) {
  Transaction tx(db);
  db.query("INSERT OR IGNORE INTO post_views (post, viewer) VALUES (?1, ?2)").bind(1, post).bind(2, viewer).run();
  // Zero changes means the pair was already stored, so the count must not rise again.
  if (db.changes() == 0) return false;
  db.query("UPDATE posts SET views = views + 1 WHERE id = ?1").bind(1, post).run();
  tx.commit();
  return true;
}

}  // namespace kova::store
