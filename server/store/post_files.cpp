#include "store/post_files.h"

#include <nlohmann/json.hpp>

namespace kova::store {
namespace {

#define FILE_COLUMNS \
  "id, creator, post, position, filename, type, supertype, host, host_id, status, size, width, height, created, updated"
// What is read besides: the processing's findings, which no insert sets.
#define FILE_READ_COLUMNS FILE_COLUMNS ", duration"

FileRow read_file(const Query& q) {
  FileRow f;
  f.id = q.integer(0);
  f.creator = q.integer(1);
  f.post = q.optional_integer(2);
  f.position = q.integer(3);
  f.filename = q.optional_text(4);
  f.type = q.text(5);
  f.supertype = q.text(6);
  f.host = q.text(7);
  f.host_id = q.text(8);
  f.status = q.text(9);
  f.size = q.optional_integer(10);
  f.width = q.optional_integer(11);
  f.height = q.optional_integer(12);
  f.created = q.integer(13);
  f.updated = q.optional_integer(14);
  if (!q.is_null(15)) f.duration = q.real(15);
  return f;
}

}  // namespace

void insert_file(Database& db, const FileRow& f, const std::optional<std::string>& content) {
  auto q = db.query("INSERT INTO files (" FILE_COLUMNS
                    ", content) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
  q.bind(1, f.id).bind(2, f.creator).bind(3, f.post).bind(4, f.position).bind(5, f.filename).bind(6, f.type);
  q.bind(7, f.supertype).bind(8, f.host).bind(9, f.host_id).bind(10, f.status).bind(11, f.size);
  q.bind(12, f.width).bind(13, f.height).bind(14, f.created).bind(15, f.updated);
  if (content) q.bind_blob(16, *content);
  q.run();
}

std::optional<FileRow> find_file(Database& db, int64_t id) {
  auto q = db.query("SELECT " FILE_READ_COLUMNS " FROM files WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_file(q);
}

std::vector<FileRow> files_of_posts(Database& db, const std::vector<int64_t>& posts) {
  auto q = db.query("SELECT " FILE_READ_COLUMNS " FROM files WHERE post IN (SELECT value FROM json_each(?1))"
                    " ORDER BY post, position");
  q.bind(1, nlohmann::json(posts).dump());
  return q.rows(read_file);
}

int64_t count_waiting_files(Database& db, int64_t post) {
  auto q = db.query("SELECT count(*) FROM files WHERE post = ?1 AND status != 'ready'");
  q.bind(1, post);
  q.step();
  return q.integer(0);
}

}  // namespace kova::store
