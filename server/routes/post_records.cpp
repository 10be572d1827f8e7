/*
 * Turns stored rows into client records and gathers what a page of posts needs around them.
 * PostBundle::add collects distinct posts and their authors in order of arrival; finish then loads
 * files, users, reactions and follows for those ids in one go, so every post must be added before
 * it is called. Optional columns without a value leave their key out of the record.
 */
#include "routes/post_records.h"

#include <algorithm>

#include "media/delivery_addresses.h"
#include "routes/records.h"
#include "store/post_files.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

using codec::Date;
using codec::Record;
using codec::Value;

void add_optional(Record& r, const char* key, const std::optional<std::string>& text) {
  if (text) r.add(key, *text);
}

void add_optional_id(Record& r, const char* key, const std::optional<int64_t>& id) {
  if (id) r.add(key, Value::id(*id));
}

void add_optional_number(Record& r, const char* key, const std::optional<int64_t>& number) {
  if (number) r.add(key, Value::number(static_cast<double>(*number)));
}

// The facts awaitFile reports are listed with the post too: a video's duration and thumbnail.
Value file_record(const store::FileRow& f, const std::string& media_base) {
  Record r;
  r.add("id", Value::id(f.id));
  r.add("creator", Value::id(f.creator));
  add_optional_id(r, "post", f.post);
  r.add("type", f.type);
  r.add("supertype", f.supertype);
  r.add("host", f.host);
  r.add("hostId", f.host_id);
  r.add("status", f.status);
  add_optional_number(r, "size", f.size);
  add_optional_number(r, "width", f.width);
  add_optional_number(r, "height", f.height);
  if (f.duration) r.add("duration", Value::number(*f.duration));
  // Only a ready video held locally gets a thumbnail, since the address is built from the host id
  // under this service's own media base.
  if (f.host == "local" && f.supertype == "video" && f.status == "ready") {
    r.add("thumbnail", media::video_thumbnail_address(media_base, f.host_id));
  }
  r.add("created", Date{f.created});
  if (f.updated) r.add("updated", Date{*f.updated});
  return r;
}

bool contains(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The ids of `candidates` that are in `set`.
Value ids_among(const std::vector<int64_t>& candidates, const std::vector<int64_t>& set) {
  std::vector<int64_t> out;
  for (const auto id : candidates) {
    if (contains(set, id)) out.push_back(id);
  }
  return id_list(out);
}

}  // namespace

Value post_record(const store::PostRow& p) {
  Record r;
  r.add("id", Value::id(p.id));
  r.add("author", Value::id(p.author));
  add_optional(r, "body", p.body);
  add_optional(r, "title", p.title);
  add_optional_id(r, "group", p.group_id);
  add_optional_id(r, "replyTo", p.reply_to);
  add_optional_id(r, "echoing", p.echoing);
  // The counters are integers and go through Value::id like the ids, without the cast to double
  // that file sizes take.
  r.add("score", Value::id(p.score));
  r.add("likes", Value::id(p.likes));
  r.add("echoes", Value::id(p.echoes));
  r.add("replies", Value::id(p.replies));
  r.add("views", Value::id(p.views));
  if (p.publish) r.add("publish", Date{*p.publish});
  if (!p.attachments.empty()) r.add("attachments", id_list(p.attachments));
  r.add("created", Date{p.created});
  if (p.updated) r.add("updated", Date{*p.updated});
  return r;
}

Value reaction_record(const store::ReactionRow& reaction) {
  Record r;
  r.add("userId", Value::id(reaction.user));
  r.add("postId", Value::id(reaction.post));
  r.add("type", reaction.type);
  r.add("created", Date{reaction.created});
  if (reaction.updated) r.add("updated", Date{*reaction.updated});
  return r;
}

void PostBundle::add(const store::PostRow& post) {
  // The first row added for an id is the one kept, even if a later one carries newer counters.
  if (contains(post_ids_, post.id)) return;
  posts_.push_back(post);
  post_ids_.push_back(post.id);
  // Each author is listed once, so the users looked up and the follow lists below hold no repeats.
  if (!contains(authors_, post.author)) authors_.push_back(post.author);
}

Record PostBundle::finish(bool with_reactions) const {
  codec::List posts, files, reactions;
  for (const auto& post : posts_) posts.push_back(post_record(post));
  for (const auto& file : store::files_of_posts(ctx_.db, post_ids_)) files.push_back(file_record(file, ctx_.settings.media.base));
  Record out;
  out.add("posts", std::move(posts));
  out.add("users", user_list(store::find_users(ctx_.db, authors_)));
  out.add("files", std::move(files));
  out.add("badges", codec::List{});
  // A plain bundle ends here: the keys reactions, followers and followees are absent, not empty.
  if (!with_reactions) return out;
  // Without a signed-in viewer there is nothing to look up, but the three keys are still written
  // as empty lists.
  if (viewer_.user) {
    for (const auto& reaction : store::reactions_of(ctx_.db, viewer_, post_ids_)) {
      reactions.push_back(reaction_record(reaction));
    }
  }
  out.add("reactions", std::move(reactions));
  const auto& viewer = viewer_.user;
  // The result keeps the order of authors_: authors 7, 3, 9 with followers 9, 7 give 7, 9.
  out.add("followers", viewer ? ids_among(authors_, store::followers_of(ctx_.db, *viewer)) : id_list({}));
  out.add("followees", viewer ? ids_among(authors_, store::followees_of(ctx_.db, *viewer)) : id_list({}));
  return out;
}

}  // namespace kova::routes
