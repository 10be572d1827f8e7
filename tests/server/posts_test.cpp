// Publishing, reading, reacting to and deleting posts.
#include "seed/demo.h"
#include "service_fixture.h"
#include "store/groups.h"

#include <tuple>

namespace kova::testing {
namespace {

// Drives the post routes through the service as a signed-in or anonymous client and reads the
// results back through other routes, so a change counts only once readers can see it. A post
// starts as a draft that only its author can finalize, and finalizing keeps the draft's id. Times
// are milliseconds on the fixture's clock, which tests move forward by hand to expire drafts or
// age posts. The stream tests open connections first, then publish or react, and read the frames
// the service has sent by then.
constexpr int64_t kHour = 60 * 60 * 1000;

// Every test starts with two signed-in users, nova and pixel. By convention nova writes or owns
// things and pixel is the other party, so a test about rights needs both sessions.
class Posts : public ServiceFixture {
 protected:
  int64_t nova = 0, pixel = 0;
  std::string nova_session, pixel_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    pixel = add_user("pixel");
    nova_session = sign_in("nova");
    pixel_session = sign_in("pixel");
  }

  Reply draft(const std::string& session, codec::Record request) { return post("draftPost", request, session); }

  // A group "owls" owned by nova, with nova and `members` in it; gives its id.
  int64_t owls_group(std::initializer_list<int64_t> members = {}) {
    store::GroupRow group;
    group.id = ctx->new_id();
    group.slug = group.name = "owls";
    group.creator = group.owner = nova;
    store::insert_group(*db, group);
    // The rows go straight into the store, past the routes and their checks. The owner's
    // membership is inserted here, so nova must not be named in `members` as well.
    store::insert_group_membership(*db, {group.id, nova, {}, clock, clock});
    for (const int64_t member : members) store::insert_group_membership(*db, {group.id, member, {}, clock, clock});
    return group.id;
  }

  // Drafts and publishes a text post; gives its id.
  int64_t publish(const std::string& session, const std::string& body, std::optional<int64_t> reply_to = std::nullopt) {
    codec::Record request;
    request.add("body", body);
    if (reply_to) request.add("replyTo", codec::Value::id(*reply_to));
    const auto drafted = draft(session, request);
    EXPECT_EQ(drafted.status, 200) << drafted.reason;
    // Uses EXPECT because the ASSERT macros return without a value, which a method that gives an
    // id cannot do. A refused draft is therefore reported with its reason, but does not stop the
    // method at that point.
    const auto published = post("finalizePost", codec::Record().add("id", codec::Value::id(id(*drafted.body, "id"))), session);
    EXPECT_EQ(published.status, 200) << published.reason;
    return id(*published.body, "id");
  }

  // An empty type takes the user's reaction back, and a new type replaces the former one.
  Reply react(const std::string& session, int64_t post_id, const std::string& type) {
    return post("reactToPost", codec::Record().add("postId", codec::Value::id(post_id)).add("type", type), session);
  }

  codec::Value thread_answer(int64_t post_id, const std::string& session = {}) {
    const auto reply = post("getThreadForPost", codec::Record().add("post", codec::Value::id(post_id)), session);
    EXPECT_EQ(reply.status, 200);
    return *reply.body;
  }

  // The post's record as the thread answer gives it.
  codec::Value post_record(int64_t post_id) {
    // The answer is kept in a local because the loop walks a list inside it. Calling thread_answer
    // in the loop's head could destroy the answer before the first step.
    const auto answer = thread_answer(post_id);
    for (const auto& p : *field(answer, "posts").get<codec::List>()) {
      if (id(p, "id") == post_id) return p;
    }
    throw std::runtime_error("post missing");
  }

  // Reads the first page of the year's range and keeps the order of the answer, so callers can
  // check the ranking as well as what is listed.
  std::vector<int64_t> hot_ids(const std::string& session = {}) {
    const auto reply = post("listHotPosts", codec::Record().add("page", 1.0).add("range", "year"), session);
    EXPECT_EQ(reply.status, 200);
    std::vector<int64_t> out;
    for (const auto& p : *field(*reply.body, "posts").get<codec::List>()) out.push_back(id(p, "id"));
    return out;
  }
};

TEST_F(Posts, PublishedTextPostIsReadEverywhere) {
  const auto drafted = draft(nova_session, codec::Record().add("body", "<p>hello <strong>world</strong></p>"));
  ASSERT_EQ(drafted.status, 200);
  const auto draft_id = id(*drafted.body, "id");
  EXPECT_TRUE(field(*drafted.body, "packs").get<codec::List>()->empty());
  EXPECT_TRUE(hot_ids().empty()) << "a draft is nobody's to read";
  // The draft is hidden from a direct request as well as from the list, and the answer is the same
  // 404 as for an id that does not exist.
  EXPECT_EQ(post("getPost", codec::Value::id(draft_id)).status, 404);

  const auto published = post("finalizePost", codec::Record().add("id", codec::Value::id(draft_id)), nova_session);
  ASSERT_EQ(published.status, 200);
  EXPECT_EQ(id(*published.body, "id"), draft_id);
  EXPECT_EQ(text(*published.body, "body"), "<p>hello <strong>world</strong></p>");
  EXPECT_EQ(hot_ids(), std::vector<int64_t>{draft_id});
  EXPECT_EQ(post("getPost", codec::Value::id(draft_id)).status, 200);
  const auto mine = post("listUserPosts", codec::Record().add("user", codec::Value::id(nova)));
  EXPECT_EQ(field(*mine.body, "posts").get<codec::List>()->size(), 1u);
  EXPECT_EQ(post("finalizePost", codec::Record().add("id", codec::Value::id(draft_id)), nova_session).status, 404)
      << "a post is published once";
}

TEST_F(Posts, DraftsRefuseWhatIsNoPost) {
  codec::List eleven;
  for (int i = 0; i < 11; ++i) {
    eleven.push_back(codec::Record().add("filename", "a.png").add("type", "image/png").add("size", 10.0));
  }
  // The long text has 1338 letters, one more than 1337, even before its tags are counted. The last
  // two rows are well-formed but name something that does not exist, hence 404 where the others
  // give 400.
  const struct {
    const char* name;
    codec::Record request;
    int status;
  } cases[] = {
      {"emptied editor", codec::Record().add("body", "<p></p>"), 400},
      {"blank text", codec::Record().add("body", "<p>  </p>"), 400},
      {"nothing", codec::Record(), 400},
      {"text over 1337 characters", codec::Record().add("body", "<p>" + std::string(1338, 'a') + "</p>"), 400},
      {"eleven attachments", codec::Record().add("attachments", eleven), 400},
      {"unknown media type",
       codec::Record().add("attachments",
                           codec::List{codec::Record().add("filename", "a.exe").add("type", "application/x").add("size", 1.0)}),
       400},
      {"reply to nothing", codec::Record().add("body", "hi").add("replyTo", codec::Value::id(12345)), 404},
      {"unknown group", codec::Record().add("body", "hi").add("group", codec::Value::id(12345)), 404},
  };
  for (const auto& c : cases) EXPECT_EQ(draft(nova_session, c.request).status, c.status) << c.name;
  // The same body would do for a post, so the missing session alone explains the 401.
  EXPECT_EQ(draft({}, codec::Record().add("body", "hi")).status, 401);
}

TEST_F(Posts, FinalizingBelongsToTheAuthorWithinTheHour) {
  const auto drafted = draft(nova_session, codec::Record().add("body", "<p>soon</p>"));
  const auto request = codec::Record().add("id", codec::Value::id(id(*drafted.body, "id")));
  EXPECT_EQ(post("finalizePost", request, pixel_session).status, 401);
  // One millisecond past the hour is enough. The request is the one pixel was refused with, but
  // its author now gets 404, as for a draft that does not exist.
  clock += kHour + 1;
  EXPECT_EQ(post("finalizePost", request, nova_session).status, 404) << "the draft expired";
}

TEST_F(Posts, AttachmentsMustArriveBeforePublishing) {
  const auto file = codec::Record().add("filename", "cat.gif").add("type", "image/gif").add("size", 2048.0);
  const auto drafted = draft(nova_session, codec::Record().add("attachments", codec::List{file}));
  ASSERT_EQ(drafted.status, 200);
  const auto& packs = *field(*drafted.body, "packs").get<codec::List>();
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_FALSE(text(packs[0], "uploadURL").empty());
  // The draft only declared 2048 bytes and handed out an upload address. Nothing was sent there,
  // so the post cannot be published yet.
  const auto finalized = post("finalizePost", codec::Record().add("id", codec::Value::id(id(*drafted.body, "id"))), nova_session);
  EXPECT_EQ(finalized.status, 400);
}

TEST_F(Posts, ReactionsMoveTheScoreByTheirWorth) {
  const auto p = publish(nova_session, "<p>rate me</p>");
  // One user's reactions replace each other, so the score is the worth of the latest and not a
  // sum: the heart after the thumbs down takes it from -1 to 5. Repeating the current reaction is
  // a 409, and so is withdrawing when there is none. An unknown emoji is a 400 and leaves the
  // score alone.
  const struct {
    const char* type;
    int status;
    int64_t score;
  } steps[] = {
      {"👍", 200, 1}, {"👍", 409, 1}, {"👎", 200, -1}, {"💖", 200, 5}, {"", 200, 0}, {"", 409, 0}, {"🙂", 400, 0},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(react(pixel_session, p, step.type).status, step.status) << step.type;
    EXPECT_EQ(id(post_record(p), "score"), step.score) << step.type;
  }
  ASSERT_EQ(react(pixel_session, p, "👍").status, 200);
  const auto mine = post("getMyReactions", codec::Record(), pixel_session);
  ASSERT_EQ(mine.body->get<codec::List>()->size(), 1u);
  // The list carries the asking user's own reactions beside the posts, which is why it is
  // requested with pixel's session.
  const auto hot = post("listHotPosts", codec::Record(), pixel_session);
  const auto& reactions = *field(*hot.body, "reactions").get<codec::List>();
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(text(reactions[0], "type"), "👍");
}

TEST_F(Posts, TheAuthorHearsOfANewReaction) {
  const auto p = publish(nova_session, "<p>hi</p>");
  ASSERT_EQ(react(pixel_session, p, "👍").status, 200);
  // The author's own reaction must succeed, or the single notification below would prove nothing
  // about leaving it out.
  ASSERT_EQ(react(nova_session, p, "👍").status, 200);
  const auto notes = post("listNotifications", codec::Record(), nova_session);
  const auto& list = *field(*notes.body, "notifications").get<codec::List>();
  ASSERT_EQ(list.size(), 1u) << "one's own like tells nobody";
  EXPECT_EQ(text(list[0], "body"), "pixel reacted 👍 to your post.");
}

TEST_F(Posts, ThreadsNestRepliesAndCountThem) {
  const auto root = publish(nova_session, "<p>root</p>");
  const auto reply = publish(pixel_session, "<p>reply</p>", root);
  const auto nested = publish(nova_session, "<p>nested</p>", reply);
  // Only direct replies count: the nested post answers `reply`, so the root stays at 1 although
  // two posts lie below it.
  EXPECT_EQ(id(post_record(root), "replies"), 1);
  EXPECT_EQ(hot_ids(), std::vector<int64_t>{root}) << "replies are not in the hot list";

  // Asks for the middle post, so the answer has to reach both ways: up to its parent through
  // "replyTo" and down to the nested reply.
  const auto answer = thread_answer(reply);
  const auto& thread = field(answer, "thread");
  EXPECT_EQ(id(thread, "focus"), reply);
  EXPECT_EQ(id(thread, "replyTo"), root);
  const auto& replies = *field(thread, "replies").get<codec::List>();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(id(replies[0], "focus"), nested);
  EXPECT_EQ(field(answer, "posts").get<codec::List>()->size(), 3u) << "the parent, the focus and its reply";
  EXPECT_EQ(post("getThreadForPost", codec::Record().add("post", codec::Value::id(424242))).status, 404);
}

TEST_F(Posts, DeletingTakesRepliesAndReactionsAlong) {
  const auto root = publish(nova_session, "<p>root</p>");
  const auto reply = publish(pixel_session, "<p>reply</p>", root);
  const auto nested = publish(nova_session, "<p>nested</p>", reply);
  // Gives the doomed post a reaction, so that deleting it has one to take along.
  ASSERT_EQ(react(nova_session, reply, "👍").status, 200);

  // Having written the root of the thread gives nova no right over the replies in it.
  EXPECT_EQ(post("deletePost", codec::Value::id(reply), nova_session).status, 401) << "not nova's post";
  ASSERT_EQ(post("deletePost", codec::Value::id(reply), pixel_session).status, 200);
  EXPECT_EQ(post("getPost", codec::Value::id(nested)).status, 404);
  // The root's count falls back to 0, and the nested post is gone too, although nova wrote it and
  // pixel did the deleting.
  EXPECT_EQ(id(post_record(root), "replies"), 0);
  EXPECT_EQ(react(nova_session, reply, "👎").status, 404) << "no reacting to a deleted post";
  EXPECT_EQ(post("deletePost", codec::Value::id(reply), pixel_session).status, 404);
}

TEST_F(Posts, GroupPostsNeedMembersAndModeratorsMayDelete) {
  const int64_t group = owls_group();
  // The same request is sent before and after pixel's membership is stored, so the membership
  // alone turns 403 into 200.
  const auto in_group = [&](const std::string& session) {
    return draft(session, codec::Record().add("body", "<p>hoot</p>").add("group", codec::Value::id(group)));
  };
  EXPECT_EQ(in_group(pixel_session).status, 403);
  store::insert_group_membership(*db, {group, pixel, {}, clock, clock});
  const auto drafted = in_group(pixel_session);
  ASSERT_EQ(drafted.status, 200);
  const auto p = id(*drafted.body, "id");
  ASSERT_EQ(post("finalizePost", codec::Record().add("id", codec::Value::id(p)), pixel_session).status, 200);

  // Asked without a session: the group's posts can be read by anyone who names the group, even
  // though writing there needs membership.
  const auto feed = post("listFeedPosts", codec::Record().add("groups", codec::List{codec::Value::id(group)}).add("count", 50.0));
  EXPECT_EQ(field(*feed.body, "posts").get<codec::List>()->size(), 1u);
  EXPECT_EQ(post("deletePost", codec::Value::id(p), nova_session).status, 200) << "the group's owner moderates it";
}

TEST_F(Posts, HotRanksEngagementAgainstAge) {
  const auto old_liked = publish(nova_session, "<p>old but loved</p>");
  clock += kHour;
  const auto fresh = publish(nova_session, "<p>fresh</p>");
  clock += kHour;
  const auto newest = publish(nova_session, "<p>newest</p>");
  // With equal scores the newer post comes first. The heart then lifts the oldest by 5, which
  // outweighs its two hours of extra age.
  EXPECT_EQ(hot_ids(), (std::vector<int64_t>{newest, fresh, old_liked}));
  ASSERT_EQ(react(pixel_session, old_liked, "💖").status, 200);
  EXPECT_EQ(hot_ids().front(), old_liked);
  // Moves on by 400 days, which is longer than any year, so the reaction cannot keep the old post
  // in the list.
  clock += 400 * 24 * kHour;
  EXPECT_TRUE(hot_ids().empty()) << "the year's range has passed";
}

TEST_F(Posts, SearchFindsTheTextAReaderSeesAndHashtagsTrend) {
  // The phrase is broken up by a tag in the markup, so the search for "ice caves" finds this post
  // only if tags are taken out first. Case differs between both posts and the query, and must not
  // matter.
  const auto older = publish(nova_session, "<p>Ice <strong>caves</strong> run #Speedrun</p>");
  publish(pixel_session, "<p>pixel art #art #speedrun</p>");
  const auto newer = publish(pixel_session, "<p>more ICE CAVES</p>");
  const auto found = post("searchPosts", codec::Record().add("query", "ice caves"));
  ASSERT_EQ(found.status, 200);
  const auto& posts = *field(*found.body, "posts").get<codec::List>();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(id(posts[0], "id"), newer);
  EXPECT_EQ(id(posts[1], "id"), older);
  EXPECT_TRUE(field(*post("searchPosts", codec::Record().add("query", "strong")).body, "posts").get<codec::List>()->empty())
      << "markup is not text";

  const auto trending = post("getTrendingHashtags", codec::Record());
  const auto& tags = *trending.body->get<codec::List>();
  ASSERT_EQ(tags.size(), 2u);
  // Two posts spell the tag #Speedrun and #speedrun. They are counted together under the lowercase
  // name, giving 2, while #art occurs in one post only.
  EXPECT_EQ(text(tags[0], "tag"), "speedrun");
  EXPECT_EQ(*field(tags[0], "count").get<double>(), 2.0);
}

TEST_F(Posts, ViewsCountEachViewerOnce) {
  const auto p = publish(nova_session, "<p>look</p>");
  // Builds the request by hand because the client's address matters here: it is what tells
  // signed-out viewers apart.
  const auto view = [&](const std::string& session, const std::string& address, codec::Value request) {
    net::Request http;
    http.path = routes::route_path("trackPostView");
    http.body = codec::encode(request);
    http.content_type = "application/x-msgpack";
    if (!session.empty()) http.authorization = "Bearer " + session;
    http.client_address = address;
    return service->handle_post(http).status;
  };
  const auto by_id = codec::Record().add("post", codec::Value::id(p));
  struct Case {
    std::string who;
    std::string session;
    std::string address;
    int64_t views;
  };
  // The views are running totals, so the order of the rows matters. Pixel counts once, even from a
  // second address, so a signed-in viewer is known by the account. The signed-out viewer raises
  // the total to 2 and is then known by the address, while the author adds nothing.
  const std::vector<Case> cases{
      {"pixel", pixel_session, "10.0.0.1", 1},
      {"pixel again, elsewhere", pixel_session, "10.0.0.2", 1},
      {"someone signed out", "", "10.0.0.3", 2},
      {"the same address again", "", "10.0.0.3", 2},
      {"the author", nova_session, "10.0.0.4", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view(c.session, c.address, by_id), 200) << c.who;
    EXPECT_EQ(id(post_record(p), "views"), c.views) << c.who;
  }
  EXPECT_EQ(view("", "10.0.0.5", codec::Value::id(p)), 200) << "the bare id names the post too";
  EXPECT_EQ(view("", "10.0.0.5", codec::Record().add("post", codec::Value::id(p + 1))), 404);
  // A value that is no id at all is a 400, whereas a proper id without a post, as in the line
  // before, is a 404.
  EXPECT_EQ(view("", "10.0.0.5", codec::Record().add("post", "many")), 400);
}

class PostStreams : public Posts {
 protected:
  net::ConnectionId next_connection = 1;

  // Opens a stream in the order a client does: the connection first, then one frame with the
  // request. The session travels inside that frame as "auth", not in the HTTP request, and is left
  // out for anonymous streams. Each call takes a fresh connection id, so frames of different
  // streams stay apart.
  net::ConnectionId open(const char* route, const std::string& session, codec::Value request) {
    const auto connection = next_connection++;
    net::Request http;
    http.path = routes::route_path(route);
    service->on_stream_open(connection, http);
    auto opening = codec::Record().add("request", std::move(request));
    if (!session.empty()) opening.add("auth", "Bearer " + session);
    service->on_stream_frame(connection, codec::encode(opening), true);
    return connection;
  }

  // The post ids (and scores and reply counts) a stream heard after it was accepted.
  std::vector<std::tuple<int64_t, int64_t, int64_t>> heard(net::ConnectionId connection) {
    std::vector<std::tuple<int64_t, int64_t, int64_t>> out;
    for (const auto& frame : sink.frames[connection]) {
      // The frame that accepts the stream carries no post, so reading an id from it would fail. It
      // is recognised by its "authenticated" field.
      if (frame.get<codec::Record>()->find("authenticated")) continue;
      out.emplace_back(id(frame, "id"), id(frame, "score"), id(frame, "replies"));
    }
    return out;
  }
};

TEST_F(PostStreams, APagesPostsAreHeardWhenTheirCountsChangeAndWhenAnsweredSignedInOrNot) {
  const auto watched = publish(nova_session, "<p>watch me</p>");
  const auto other = publish(nova_session, "<p>not on the page</p>");
  const auto anonymous = open("listenToPosts", "", codec::List{codec::Value::id(watched)});
  const auto signed_in = open("listenToPosts", pixel_session, codec::List{codec::Value::id(watched)});
  ASSERT_FALSE(sink.closed.contains(anonymous));
  ASSERT_EQ(react(pixel_session, watched, "👍").status, 200);
  ASSERT_EQ(react(pixel_session, other, "👍").status, 200);
  const auto reply = publish(pixel_session, "<p>an answer</p>", watched);
  // Traced through the steps: the like gives the watched post with score 1, and the reaction to
  // `other` is not heard. The answer then gives two frames, first the reply itself and then the
  // watched post with its reply count at 1.
  const std::vector<std::tuple<int64_t, int64_t, int64_t>> expected{{watched, 1, 0}, {reply, 0, 0}, {watched, 1, 1}};
  EXPECT_EQ(heard(anonymous), expected);
  EXPECT_EQ(heard(signed_in), expected);

  service->on_stream_closed(anonymous);
  // Withdrawing the reaction changes the score once more, which makes a fourth frame for the
  // stream that is still open.
  ASSERT_EQ(react(pixel_session, watched, "").status, 200);
  EXPECT_EQ(heard(anonymous).size(), 3u) << "a closed stream hears nothing more";
  EXPECT_EQ(heard(signed_in).size(), 4u);
}

TEST_F(PostStreams, AListOfPostsIsTheOnlyOpeningRequest) {
  // One request is no list at all, the other a list whose element is no post id. Both must close
  // the stream.
  for (const auto& request : {codec::Value("all"), codec::Value(codec::List{codec::Value("x")})}) {
    const auto connection = open("listenToPosts", "", request);
    // Asserted before the close code is read, because looking up a connection that was never
    // closed would not show that the refusal is missing.
    ASSERT_TRUE(sink.closed.contains(connection));
    EXPECT_EQ(sink.closed[connection].first, 1000);
  }
}

TEST_F(PostStreams, NewPostsReachTheFeedsThatListThem) {
  const auto rune = add_user("rune");
  const auto rune_session = sign_in("rune");
  // Pixel is the only follower of nova, so pixel's and rune's feeds differ by this one step.
  ASSERT_EQ(post("followUser", codec::Value::id(nova), pixel_session).status, 200);
  const auto pixel_feed = open("listenForFeedPosts", pixel_session, codec::Record());
  const auto rune_feed = open("listenForFeedPosts", rune_session, codec::Record());
  const auto nova_feed = open("listenForFeedPosts", nova_session, codec::Record());
  const auto anonymous = open("listenForFeedPosts", "", codec::Record());
  EXPECT_EQ(sink.closed[anonymous].second, "Unauthorized");

  const auto p = publish(nova_session, "<p>for my followers</p>");
  publish(pixel_session, "<p>a reply stays in its thread</p>", p);
  // The reply also raised the reply count of the first post, yet the feed hears nothing of it:
  // unlike listenToPosts, it brings new posts and not changed counts.
  EXPECT_EQ(heard(pixel_feed), (std::vector<std::tuple<int64_t, int64_t, int64_t>>{{p, 0, 0}}));
  EXPECT_EQ(heard(nova_feed).size(), 1u) << "authors see their own posts arrive";
  EXPECT_TRUE(heard(rune_feed).empty());

  // The group is made after rune's stream was opened. The post still arrives, so memberships are
  // looked up when a post is published and not fixed at the opening.
  const int64_t group = owls_group({rune});
  const auto drafted = draft(nova_session, codec::Record().add("body", "<p>owls only</p>").add("group", codec::Value::id(group)));
  const auto in_group = id(*post("finalizePost", codec::Record().add("id", codec::Value::id(id(*drafted.body, "id"))), nova_session).body, "id");
  ASSERT_EQ(heard(rune_feed).size(), 1u) << "members hear their group's posts";
  EXPECT_EQ(std::get<0>(heard(rune_feed)[0]), in_group);
}

// Uses the plain service fixture, without the two users that Posts adds, so the six users counted
// at the end come from the demo data.
TEST_F(ServiceFixture, DemoPostsFillHotAndTheGroup) {
  ASSERT_TRUE(seed::load_demo_data(*ctx, std::nullopt));
  const auto hot = post("listHotPosts", codec::Record().add("page", 1.0).add("range", "year"));
  const auto& posts = *field(*hot.body, "posts").get<codec::List>();
  EXPECT_GE(posts.size(), 30u);
  size_t in_group = 0, liked = 0;
  for (const auto& p : posts) {
    // The find call gives a null pointer when a post has no group, so each comparison adds 0 or 1
    // to the count.
    in_group += p.get<codec::Record>()->find("group") != nullptr;
    liked += id(p, "score") > 0;
  }
  EXPECT_GE(in_group, 5u);
  EXPECT_GE(liked, 5u);
  EXPECT_EQ(field(*hot.body, "users").get<codec::List>()->size(), 6u);
}

}  // namespace
}  // namespace kova::testing
