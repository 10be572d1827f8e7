/*
 * Keeps the rows of files attached to posts and answers which belong to a set of posts and how
 * many are not ready yet.
 */
#include "store/post_files.h"

#include <nlohmann/json.hpp>

namespace kova::store {

void insert_file(Database& db, const FileRow& f) {
  static const std::string sql = kFilesTable.insert();
  auto q = db.query(sql.c_str());
  kFilesTable.bind(q, f).run();
}

std::vector<FileRow> files_of_posts(Database& db, const std::vector<int64_t>& posts) {
  // The ids travel as one JSON array, such as [3,7], so the same statement serves a list of
  // whatever length; an empty list finds nothing.
  static const std::string sql =
      kFilesTable.select("WHERE post IN (SELECT value FROM json_each(?1)) ORDER BY post, position");
  auto q = db.query(sql.c_str());
  q.bind(1, nlohmann::json(posts).dump());
  return kFilesTable.read_all(q);
}

int64_t count_waiting_files(Database& db, int64_t post) {
  auto q = db.query("SELECT count(*) FROM files WHERE post = ?1 AND status != 'ready'");
  q.bind(1, post);
  q.step();
  return q.integer(0);
}

}  // namespace kova::store
