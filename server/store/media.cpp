/*
 * Moves rows of the files table through their upload states and answers questions about where a
 * file is used. An image becomes ready in one step, while a video goes from uploading to
 * processing and then to ready or failed. Apart from confirm_image, the updates go by id alone:
 * they do not test the earlier status and do not report an unknown id, so callers have to make
 * them in the right order.
 */
#include "store/media.h"

namespace kova::store {

std::optional<MediaFile> find_media_file(Database& db, int64_t id) {
  static const std::string sql = kFilesTable.select("WHERE id = ?1");
  return kFilesTable.read_first(db.query(sql.c_str()).bind(1, id));
}

// The unique index on host_id allows at most one match.
std::optional<MediaFile> find_media_file_by_host_id(Database& db, std::string_view host_id) {
  static const std::string sql = kFilesTable.select("WHERE host_id = ?1");
  return kFilesTable.read_first(db.query(sql.c_str()).bind(1, host_id));
}

// A second call replaces the earlier digest and expiry, so a file has one slot at a time. The
// digest is bound as a blob because SQLite never treats a blob and a text as equal, even with the
// same bytes.
void open_upload_slot(Database& db, int64_t file, std::string_view token_digest, int64_t expires) {
  auto q = db.query("UPDATE files SET upload_token = ?2, upload_expires = ?3 WHERE id = ?1");
  q.bind(1, file).bind_blob(2, token_digest).bind(3, expires).run();
}

void store_image(Database& db, int64_t file, const std::string& type, int64_t size, int64_t width, int64_t height,
                 bool animated, int64_t now) {
  // ?3 fills both size and received, since an image arrives whole.
  auto q = db.query(
      "UPDATE files SET type = ?2, size = ?3, received = ?3, width = ?4, height = ?5, animated = ?6,"
      " status = 'ready', updated = ?7 WHERE id = ?1");
  q.bind(1, file).bind(2, type).bind(3, size).bind(4, width).bind(5, height).bind(6, animated).bind(7, now).run();
}

// received is the new total, not an increment. The caller decides complete; it is not compared
// with the stored size. With 5000000 bytes and complete false the status stays "uploading".
void set_received(Database& db, int64_t file, int64_t received, bool complete, int64_t now) {
  auto q = db.query("UPDATE files SET received = ?2, status = ?3, updated = ?4 WHERE id = ?1");
  q.bind(1, file).bind(2, received).bind(3, complete ? "processing" : "uploading").bind(4, now).run();
}

// Leaving "processing" also takes the file off the list that files_processing returns.
void set_video_ready(Database& db, int64_t file, int64_t width, int64_t height, double duration, int64_t now) {
  auto q = db.query(
      "UPDATE files SET width = ?2, height = ?3, duration = ?4, status = 'ready', updated = ?5 WHERE id = ?1");
  q.bind(1, file).bind(2, width).bind(3, height).bind(4, duration).bind(5, now).run();
}

void set_failed(Database& db, int64_t file, std::string_view reason, int64_t now) {
  auto q = db.query("UPDATE files SET status = 'failed', failure = ?2, updated = ?3 WHERE id = ?1");
  q.bind(1, file).bind(2, reason).bind(3, now).run();
}

// The confirmed IS NULL test makes a repeated call return false and keeps the first confirmation
// time. Another user's file, a video or an unfinished image gives false as well.
bool confirm_image(Database& db, int64_t file, int64_t creator, int64_t now) {
  auto q = db.query(
      "UPDATE files SET confirmed = ?3 WHERE id = ?1 AND creator = ?2 AND supertype = 'image'"
      " AND status = 'ready' AND confirmed IS NULL");
  q.bind(1, file).bind(2, creator).bind(3, now).run();
  return db.changes() == 1;
}

// Lowest id first and without a limit; a file stays listed until it is marked ready or failed.
std::vector<int64_t> files_processing(Database& db) {
  return db.query("SELECT id FROM files WHERE status = 'processing' ORDER BY id").integers();
}

bool file_exists(Database& db, int64_t file) {
  auto q = db.query("SELECT 1 FROM files WHERE id = ?1");
  q.bind(1, file);
  return q.step();
}

// Absent both for an unknown file and for one without a post; file_exists tells the two apart.
std::optional<int64_t> post_of_file(Database& db, int64_t file) {
  auto q = db.query("SELECT post FROM files WHERE id = ?1");
  q.bind(1, file);
  if (!q.step()) return std::nullopt;
  return q.optional_integer(0);
}

// The inner join drops files without a post, and a draft fails the test because its publish is
// NULL.
bool is_on_published_post(Database& db, int64_t file) {
  auto q = db.query(
      "SELECT 1 FROM files f JOIN posts p ON p.id = f.post WHERE f.id = ?1 AND p.publish IS NOT NULL");
  q.bind(1, file);
  return q.step();
}

// Messages marked deleted are passed over even while their attachment rows remain. If several
// messages hold the file, any one of their chats may be returned.
std::optional<int64_t> chat_of_attached_file(Database& db, int64_t file) {
  auto q = db.query(
      "SELECT m.chat FROM message_attachments a JOIN messages m ON m.id = a.message"
      " WHERE a.file = ?1 AND m.deleted IS NULL LIMIT 1");
  q.bind(1, file);
  if (!q.step()) return std::nullopt;
  return q.integer(0);
}

// Looks only at where the file is bound, not at its status or at who is asking. The chat query
// runs only when the post query finds nothing.
bool is_deliverable(Database& db, int64_t file) {
  return is_on_published_post(db, file) || chat_of_attached_file(db, file).has_value();
}

// Any attachment row counts as holding the file, even one of a message marked deleted. The index
// on message_attachments(file) is not unique, so the answer holds only until another writer
// attaches the file.
bool is_attachable(Database& db, int64_t file, int64_t user) {
  auto q = db.query(
      "SELECT 1 FROM files f WHERE f.id = ?1 AND f.creator = ?2 AND f.status = 'ready' AND f.post IS NULL"
      " AND NOT EXISTS (SELECT 1 FROM message_attachments a WHERE a.file = f.id)");
  q.bind(1, file).bind(2, user);
  return q.step();
}

}  // namespace kova::store
