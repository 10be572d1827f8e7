// Posts: the hot list and feeds, threads, reactions, drafting and publishing, deleting.
#include <algorithm>
#include <array>
#include <climits>

#include "media/upload_address.h"
#include "routes/fields.h"
#include "routes/notify.h"
#include "routes/plain_text.h"
#include "routes/post_access.h"
#include "routes/post_records.h"
#include "routes/post_search.h"
#include "routes/posts_hot.h"
#include "routes/posts_live.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/groups.h"
#include "store/post_files.h"
#include "store/posts.h"
#include "store/posts_views.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr int64_t kHour = 60 * 60 * 1000;
// Counted from drafting; finalize_post refuses the draft afterwards, and the upload addresses are
// opened with the same expiry.
constexpr int64_t kDraftLifetime = kHour;
// The hot list has at most four pages; 125 a page makes 500 posts.
constexpr int64_t kHotPageSize = 125;
constexpr size_t kMaxMarkup = 116650;   // the body as the editor's markup
// Measured with character_count on the plain text, so tags do not use it up.
constexpr size_t kMaxBodyText = 1337;   // the text a reader sees of it
constexpr size_t kMaxAttachments = 10;
// 200 MiB, that is 209,715,200 bytes, for each file and not for the post as a whole.
constexpr int64_t kMaxAttachmentSize = 200LL * 1024 * 1024;
// The focus post is depth 0, so replies down to eight levels below it are listed.
constexpr int64_t kMaxThreadDepth = 8;
constexpr int64_t kMaxReactionsListed = 500;

constexpr std::array kAttachmentTypes = {"image/png", "image/jpg", "image/jpeg", "image/gif",
                                          "image/webp", "video/mov", "video/mp4"};
constexpr std::array kReactionTypes = {"👍", "👎", "👏", "👋", "👌", "💖", "♥️", "🧡",
                                       "💙", "💜", "💛", "💚", "🤍", "🖤", "🤎", "💔"};
// Removing one's reaction: the empty text, the same "no reaction" the records use.
constexpr std::string_view kNoReaction;

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 of "é" count as one; an emoji built from several code points counts as several.
size_t character_count(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// What a reaction adds to a post's score.
int64_t worth(std::string_view type) {
  if (type.empty()) return 0;
  if (type == "👍") return 1;
  if (type == "👎") return -1;
  // Every listed type but the two thumbs weighs five times a thumbs up, the broken heart included.
  return 5;
}

// Ranges are fixed spans back from now, not calendar periods: a month is 30 days and a year 365.
// The unit is milliseconds, like the clock value passed in.
int64_t hot_range_start(const std::string& range, int64_t now) {
  if (range == "hour") return now - kHour;
  if (range == "day") return now - 24 * kHour;
  if (range == "week") return now - 7 * 24 * kHour;
  if (range == "month") return now - 30 * 24 * kHour;
  if (range == "year") return now - 365 * 24 * kHour;
  fail(400, "Unknown range");
}

RouteReply list_hot_posts(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto page = fields.optional_integer("page", 1, 4).value_or(1);
  const auto range = fields.optional_text("range", 1, 10).value_or("year");
  const auto viewer = post_viewer(ctx, call.signed_in_user);
  // Page 3 starts at offset (3 - 1) * 125 = 250. The query carries both the start of the range and
  // the present time.
  store::HotQuery query{viewer, hot_range_start(range, ctx.now()), ctx.now(), fields.optional_id("group"),
                        kHotPageSize, (page - 1) * kHotPageSize};
  if (query.group && !store::find_group(ctx.db, *query.group)) fail(404);
  PostBundle bundle(ctx, viewer);
  codec::List threads;
  // The ids can come from an order up to a minute old, while the rows are read anew. A post's
  // counters can therefore be fresher than its place in the list.
  for (const auto& post : store::find_published_posts(ctx.db, hot_ranking(ctx).page(ctx.db, range, query))) {
    bundle.add(post);
    threads.push_back(codec::Record().add("focus", codec::Value::id(post.id)));
  }
  return {bundle.finish(true).add("threads", std::move(threads)), {}};
}

// One id or a list of ids; the contract lets callers pass either.
std::vector<int64_t> id_filter(const Fields& fields, std::string_view key) {
  const auto* value = fields.find(key);
  // An absent filter becomes an empty list, which the feed treats as no restriction.
  if (!is_given(value)) return {};
  if (value->is<codec::List>()) return read_id_list(*value, 100);
  return {read_id(*value)};
}

store::FeedQuery feed_query(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  store::FeedQuery query;
  query.viewer = post_viewer(ctx, call.signed_in_user);
  query.authors = id_filter(fields, "authors");
  query.groups = id_filter(fields, "groups");
  if (const auto* before = fields.find("before"); is_given(before)) {
    // Feeds page by publish time, so the cursor must be a date here; list_user_posts and the
    // search page by post id instead.
    const auto* date = before->get<codec::Date>();
    if (!date) fail(400);
    query.before_publish = date->milliseconds;
  }
  query.limit = fields.optional_integer("count", 1, 100).value_or(20);
  return query;
}

RouteReply feed_reply(Context& ctx, const store::FeedQuery& query) {
  PostBundle bundle(ctx, query.viewer);
  for (const auto& post : store::feed_posts(ctx.db, query)) bundle.add(post);
  return {bundle.finish(false), {}};
}

// Without filters a signed-in user's feed holds their own posts, those of the people they follow and
// of their groups; anyone else's holds every post.
RouteReply list_feed_posts(Context& ctx, const RouteCall& call) {
  auto query = feed_query(ctx, call);
  // One given filter is enough to switch the defaults off: a request naming only groups is not
  // narrowed to followed authors.
  if (query.authors.empty() && query.groups.empty() && call.signed_in_user) {
    query.authors = store::followees_of(ctx.db, call.user());
    // The caller's own id also keeps the author list from being empty for someone who follows
    // nobody; with no groups either, empty filters would select every post.
    query.authors.push_back(call.user());
    for (const auto& group : store::groups_of_user(ctx.db, call.user())) query.groups.push_back(group.id);
  }
  return feed_reply(ctx, query);
}

// Adds no default filters even when the caller is signed in, but the viewer is still resolved, so
// visibility follows the caller.
RouteReply list_feed_posts_unauthenticated(Context& ctx, const RouteCall& call) {
  return feed_reply(ctx, feed_query(ctx, call));
}

// A user's own posts, newest first: `{user, before?, count?}` or the bare user id.
RouteReply list_user_posts(Context& ctx, const RouteCall& call) {
  store::FeedQuery query;
  query.viewer = post_viewer(ctx, call.signed_in_user);
  if (call.request.is<codec::Record>()) {
    const Fields fields(call.request);
    query.authors = {fields.id("user")};
    query.before_id = fields.optional_id("before");
    query.limit = fields.optional_integer("count", 1, 100).value_or(20);
  } else {
    // The bare form has no cursor and leaves the limit at the default of FeedQuery.
    query.authors = {read_id(call.request)};
  }
  // Both forms above set exactly one author, so front() has a value; an unknown user gets 404, not
  // an empty feed.
  if (!store::user_exists(ctx.db, query.authors.front())) fail(404);
  return feed_reply(ctx, query);
}

RouteReply get_post(Context& ctx, const RouteCall& call) {
  return {post_record(visible_post(ctx, post_viewer(ctx, call.signed_in_user), read_id(call.request))), {}};
}

// The reply tree below a post, each reply added to the bundle.
codec::Value thread_of(Context& ctx, const store::PostViewer& viewer, PostBundle& bundle, const store::PostRow& post,
                       int64_t depth) {
  // Added before the recursion, so a post precedes its replies in the bundle.
  bundle.add(post);
  codec::Record thread;
  thread.add("focus", codec::Value::id(post.id));
  if (post.reply_to) thread.add("replyTo", codec::Value::id(*post.reply_to));
  // At the depth limit the post is still named, but its replies are not read. The replies key is
  // then missing just as for a post without replies.
  if (depth >= kMaxThreadDepth) return thread;
  codec::List replies;
  for (const auto& reply : store::replies_of(ctx.db, post.id, viewer)) {
    replies.push_back(thread_of(ctx, viewer, bundle, reply, depth + 1));
  }
  if (!replies.empty()) thread.add("replies", std::move(replies));
  return thread;
}

// A post named by `{<key>}` or bare.
int64_t named_post(const RouteCall& call, std::string_view key) {
  return call.request.is<codec::Record>() ? Fields(call.request).id(key) : read_id(call.request);
}

RouteReply get_thread_for_post(Context& ctx, const RouteCall& call) {
  const auto viewer = post_viewer(ctx, call.signed_in_user);
  const auto focus = visible_post(ctx, viewer, named_post(call, "post"));
  PostBundle bundle(ctx, viewer);
  // A parent the viewer may not see is left out without failing the thread. When it is shown, it
  // goes into the bundle ahead of the focus, but its other replies are not listed.
  if (focus.reply_to && store::post_visible_to(ctx.db, *focus.reply_to, viewer)) {
    bundle.add(*store::find_post(ctx.db, *focus.reply_to));
  }
  // The tree is built before finish because building it fills the bundle that finish reads.
  auto thread = thread_of(ctx, viewer, bundle, focus, 0);
  return {bundle.finish(true).add("thread", std::move(thread)), {}};
}

// The direct replies of a post, oldest first: `{post}` or the bare post id.
RouteReply list_post_replies(Context& ctx, const RouteCall& call) {
  const auto viewer = post_viewer(ctx, call.signed_in_user);
  const auto post = visible_post(ctx, viewer, named_post(call, "post"));
  PostBundle bundle(ctx, viewer);
  // Only the replies enter the bundle; the post itself was loaded to check that the viewer may see
  // it.
  for (const auto& reply : store::replies_of(ctx.db, post.id, viewer)) bundle.add(reply);
  return {bundle.finish(true), {}};
}

std::string reaction_type(const Fields& fields) {
  auto type = fields.text("type", 0, 8);
  // Removal has to pass before the list check, as the empty text is not among the reaction types.
  if (type == kNoReaction) return type;
  if (std::find(kReactionTypes.begin(), kReactionTypes.end(), type) == kReactionTypes.end()) fail(400);
  return type;
}

// The author hears of a new reaction by someone else, stored with the reaction itself.
std::vector<store::NotificationRow> note_for_author(Context& ctx, const store::PostRow& post, int64_t reactor,
                                                    const std::string& type) {
  // The row is stored inside the caller's transaction and returned, so that it can be sent out
  // after the commit.
  if (post.author == reactor) return {};
  const auto user = store::find_user(ctx.db, reactor);
  return {store_notification(ctx, {post.author, "New reaction", user->username + " reacted " + type + " to your post.",
                                   "/icons/bell.svg", post_path(post.id), "postReaction",
                                   {{"name", user->username}, {"reaction", type}}})};
}

// One reaction per user and post; a different type replaces it, the empty text removes it, the same
// type again is a conflict. The post's score follows the worth of the change.
RouteReply react_to_post(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto post = visible_post(ctx, post_viewer(ctx, call.user()), fields.id("postId"));
  const auto type = reaction_type(fields);
  const auto old = store::find_reaction(ctx.db, call.user(), post.id);
  // No stored reaction is treated as the empty type, so removing a reaction that does not exist is
  // a conflict too.
  const std::string old_type = old ? old->type : std::string(kNoReaction);
  if (old_type == type) fail(409);
  store::Transaction tx(ctx.db);
  if (type == kNoReaction) {
    store::delete_reaction(ctx.db, call.user(), post.id);
  } else {
    // Replacing a reaction keeps the time of the first one and renews only the update time.
    store::save_reaction(ctx.db, {call.user(), post.id, type, old ? old->created : ctx.now(), ctx.now()});
  }
  // Both counters move by the difference. From 👎 to 💖 the score gains 5 - (-1) = 6 and likes stay;
  // removing 👍 takes one from each.
  store::add_to_score(ctx.db, post.id, worth(type) - worth(old_type), (type == "👍") - (old_type == "👍"));
  // Changing an existing reaction sends no further note, but removing it and reacting again does.
  const auto notes = !old && type != kNoReaction ? note_for_author(ctx, post, call.user(), type)
                                                 : std::vector<store::NotificationRow>{};
  // Everything below tells others of the change, so it waits until the reaction, score and note
  // are stored.
  tx.commit();
  publish_notifications(ctx, notes);
  invalidate_hot_posts(ctx);
  publish_post_change(ctx, post.id);
  return {};
}

// The caller's reactions: to the posts named (`{posts}`), else the most recent ones.
RouteReply get_my_reactions(Context& ctx, const RouteCall& call) {
  std::vector<store::ReactionRow> rows;
  const auto viewer = post_viewer(ctx, call.user());
  // A request that is not a record counts as naming no posts and gets the recent reactions, 500 at
  // most.
  const auto posts = call.request.is<codec::Record>() ? Fields(call.request).optional_id_list("posts", 500)
                                                      : std::nullopt;
  rows = posts ? store::reactions_of(ctx.db, viewer, *posts) : store::all_reactions_of(ctx.db, viewer, kMaxReactionsListed);
  codec::List out;
  for (const auto& row : rows) out.push_back(reaction_record(row));
  return {std::move(out), {}};
}

struct DeclaredFile {
  std::string filename;
  std::string type;
  int64_t size;
};

std::vector<DeclaredFile> declared_files(const Fields& fields) {
  const auto* value = fields.find("attachments");
  if (!is_given(value)) return {};
  const auto* list = value->get<codec::List>();
  if (!list) fail(400);
  if (list->size() > kMaxAttachments) fail(400, "A post holds at most 10 attachments");
  std::vector<DeclaredFile> out;
  for (const auto& item : *list) {
    const Fields file(item);
    // Read as optional but required: a missing size is answered with 400 like an invalid one.
    const auto size = file.optional_integer("size", 1, kMaxAttachmentSize);
    if (!size) fail(400);
    DeclaredFile declared{file.text("filename", 1, 100), file.text("type", 1, 100), *size};
    // The declared type must match an entry exactly; this looks at the declaration, not at the
    // file's bytes.
    if (std::find(kAttachmentTypes.begin(), kAttachmentTypes.end(), declared.type) == kAttachmentTypes.end()) {
      fail(400, "Unsupported attachment type");
    }
    out.push_back(std::move(declared));
  }
  return out;
}

// The body, when it holds text a reader would see; an emptied editor ("<p></p>") is no body.
std::optional<std::string> body_of(const Fields& fields, size_t max_markup) {
  auto body = fields.optional_lines("body", 0, max_markup);
  if (!body) return std::nullopt;
  const auto text = plain_text(*body);
  // Also true for text that is empty, since no character is found at all.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  if (character_count(text) > kMaxBodyText) fail(400, "The post is too long");
  // The markup is what gets stored; the plain text served only for the checks.
  return body;
}

// The group posted to must exist and have the caller as a member.
void check_group(Context& ctx, int64_t group, int64_t user) {
  // A missing group is told apart from a missing membership, 404 against 403. Staff get no
  // exception here.
  if (!store::find_group(ctx.db, group)) fail(404);
  if (!store::find_group_membership(ctx.db, group, user)) fail(403, "Not a member of this group");
}



store::FileRow file_slot(Context& ctx, int64_t post, int64_t position, const DeclaredFile& declared, int64_t user) {
  store::FileRow file;
  file.id = ctx.new_id();
  file.creator = user;
  file.post = post;
  file.position = position;
  file.filename = declared.filename;
  file.type = declared.type;
  // declared_files lets only image and video types through, so whatever is not a video is an
  // image.
  file.supertype = declared.type.starts_with("video/") ? "video" : "image";
  file.host = "local";
  file.host_id = media::new_host_id();
  // finalize_post refuses the post while any of its files is in this state.
  file.status = "waiting";
  file.size = declared.size;
  file.created = ctx.now();
  return file;
}

codec::Value file_draft_record(const store::FileRow& file, const std::string& upload_address) {
  codec::Record r;
  r.add("creator", codec::Value::id(file.creator));
  // The post, filename and size are optional in the row but set by file_slot, which makes the
  // dereferences valid.
  r.add("post", codec::Value::id(*file.post));
  r.add("id", codec::Value::id(file.id));
  r.add("uploadURL", upload_address);
  r.add("created", codec::Date{file.created});
  r.add("filename", *file.filename);
  r.add("type", file.type);
  r.add("host", file.host);
  r.add("hostId", file.host_id);
  r.add("size", codec::Value::number(static_cast<double>(*file.size)));
  return r;
}

// The first step of posting: the draft with one upload slot per declared attachment.
RouteReply draft_post(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  store::PostRow draft;
  draft.body = body_of(fields, kMaxMarkup);
  const auto files = declared_files(fields);
  if (!draft.body && files.empty()) fail(400, "A post needs a body or an attachment");
  draft.reply_to = fields.optional_id("replyTo");
  draft.echoing = fields.optional_id("echoing");
  draft.group_id = fields.optional_id("group");
  const auto viewer = post_viewer(ctx, call.user());
  // Called for its check alone: echoing a post the caller may not see ends in 404.
  if (draft.echoing) visible_post(ctx, viewer, *draft.echoing);
  // a reply lives where its thread does, whatever group the request names
  if (draft.reply_to) draft.group_id = visible_post(ctx, viewer, *draft.reply_to).group_id;
  // Runs after the thread's group is settled, so replying inside a group needs membership even if
  // the request names no group.
  if (draft.group_id) check_group(ctx, *draft.group_id, call.user());
  draft.id = ctx.new_id();
  draft.author = call.user();
  draft.created = ctx.now();
  draft.draft_expires = ctx.now() + kDraftLifetime;
  store::Transaction tx(ctx.db);
  // Old drafts are cleared whenever a new one is made, in the same transaction as the insert.
  store::delete_expired_drafts(ctx.db, ctx.now());
  store::insert_post(ctx.db, draft);
  codec::List packs;
  for (size_t i = 0; i < files.size(); ++i) {
    // The position is the index in the request, and packs follow the same order, so a client can
    // match each address to its file.
    const auto slot = file_slot(ctx, draft.id, static_cast<int64_t>(i), files[i], call.user());
    store::insert_file(ctx.db, slot);
    const auto address = media::open_upload_address(ctx.db, ctx.settings.media.base, slot.id, *draft.draft_expires);
    packs.push_back(file_draft_record(slot, address));
  }
  tx.commit();
  return {codec::Record().add("id", codec::Value::id(draft.id)).add("packs", std::move(packs)), {}};
}

// Publishes a draft of the caller's once every attachment is uploaded.
RouteReply finalize_post(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  auto draft = store::find_post(ctx.db, fields.id("id"));
  // A published post is no longer a draft and gets 404 too. The order matters: the expiry is read
  // only once the post is known to be unpublished, and draft_post sets it on every draft.
  if (!draft || draft->publish || *draft->draft_expires < ctx.now()) fail(404);
  if (draft->author != call.user()) fail(401);
  if (is_given(fields.find("scheduledAt")) || is_given(fields.find("poll"))) {
    fail(400, "Scheduled posts and polls are not supported");
  }
  // A body that is absent or shows no text leaves the drafted one in place.
  if (auto body = body_of(fields, kMaxBodyText)) draft->body = std::move(body);
  if (store::count_waiting_files(ctx.db, draft->id) > 0) fail(400, "Attachments are still uploading");
  store::Transaction tx(ctx.db);
  if (draft->body) store::set_post_body(ctx.db, draft->id, *draft->body);
  store::publish_post(ctx.db, draft->id, ctx.now());
  // Counters rise on publishing rather than drafting, so an abandoned draft never counts;
  // delete_post takes the same amounts back.
  if (draft->reply_to) store::add_to_replies(ctx.db, *draft->reply_to, 1);
  if (draft->echoing) store::add_to_echoes(ctx.db, *draft->echoing, 1);
  tx.commit();
  // Read again so that the record and the announcement carry the stored publish time.
  const auto published = *store::find_post(ctx.db, draft->id);
  invalidate_hot_posts(ctx);
  publish_new_post(ctx, published);
  return {post_record(published), {}};
}

// Only the author, a moderator of the post's group or staff may delete a post.
bool may_delete(Context& ctx, const store::PostRow& post, int64_t user) {
  // The checks go from the post itself to the group, and the first that grants ends the search. A
  // group's owner needs no membership entry; another member needs manage_content among their
  // permissions.
  if (post.author == user) return true;
  if (const auto me = store::find_user(ctx.db, user); me && me->staff) return true;
  if (!post.group_id) return false;
  const auto group = store::find_group(ctx.db, *post.group_id);
  if (group && group->owner == user) return true;
  const auto membership = store::find_group_membership(ctx.db, *post.group_id, user);
  if (!membership) return false;
  const auto& permissions = membership->permissions;
  return std::find(permissions.begin(), permissions.end(), "manage_content") != permissions.end();
}

RouteReply delete_post(Context& ctx, const RouteCall& call) {
  // A post the caller cannot see gives 404 before the right to delete is considered, which gives
  // 401.
  const auto post = visible_post(ctx, post_viewer(ctx, call.user()), read_id(call.request));
  if (!may_delete(ctx, post, call.user())) fail(401);
  store::Transaction tx(ctx.db);
  if (post.reply_to) store::add_to_replies(ctx.db, *post.reply_to, -1);
  if (post.echoing) store::add_to_echoes(ctx.db, *post.echoing, -1);
  store::delete_post(ctx.db, post.id);
  tx.commit();
  invalidate_hot_posts(ctx);
  // The parent and the echoed post have new counts, so they are announced as changed.
  if (post.reply_to) publish_post_change(ctx, *post.reply_to);
  if (post.echoing) publish_post_change(ctx, *post.echoing);
  return {};
}

// A viewer is counted once per post: a signed-in user by their id, anyone else by their address.
// Authors looking at their own posts are not counted.
RouteReply track_post_view(Context& ctx, const RouteCall& call) {
  const auto post = visible_post(ctx, post_viewer(ctx, call.signed_in_user), named_post(call, "post"));
  // Without a signed-in user the optional is empty and never equals the author's id.
  if (call.signed_in_user == post.author) return {};
  // The prefixes keep ids and addresses from colliding in one key space. Anonymous viewers who
  // share an address count as one.
  const auto viewer = call.signed_in_user ? "user:" + std::to_string(call.user()) : "address:" + call.http.client_address;
  store::record_post_view(ctx.db, post.id, viewer);
  return {};
}

}  // namespace

void add_post_routes(RouteTable& table) {
  table.add("listHotPosts", list_hot_posts);
  table.add("listFeedPosts", list_feed_posts);
  table.add("listFeedPostsUnauthenticated", list_feed_posts_unauthenticated);
  table.add("listUserPosts", list_user_posts);
  table.add("getPost", get_post);
  table.add("getThreadForPost", get_thread_for_post);
  table.add("listPostReplies", list_post_replies);
  table.add("reactToPost", react_to_post);
  table.add("getMyReactions", get_my_reactions);
  table.add("draftPost", draft_post);
  table.add("finalizePost", finalize_post);
  table.add("deletePost", delete_post);
  table.add("trackPostView", track_post_view);
  // The search routes join the same table, so this one call registers every post route.
  add_post_search_routes(table);
}

}  // namespace kova::routes
