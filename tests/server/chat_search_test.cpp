// Whom the user can start a chat with, and finding messages in the user's chats.
#include <algorithm>

#include "service_fixture.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

// One user, nova, asks for people to chat with and searches messages, while the tests arrange the
// other users around her. Friendships and follows are written straight to the database, but chats
// and messages go through the routes, so searches run over text that the service itself has
// stored. The helpers reduce replies to lists of strings in reply order, which lets one comparison
// check selection and ranking together. Users have to exist before they are befriended, followed
// or signed in.
class ChatSearch : public ServiceFixture {
 protected:
  int64_t nova = 0;
  std::string nova_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    nova_session = sign_in("nova");
  }

  // Each candidate as "type:username", in the order given.
  std::vector<std::string> candidates(const codec::Record& request) {
    const auto reply = post("listChatCandidates", request, nova_session);
    EXPECT_EQ(reply.status, 200);
    std::vector<std::string> out;
    for (const auto& c : *reply.body->get<codec::List>()) out.push_back(text(c, "type") + ":" + text(field(c, "user"), "username"));
    return out;
  }

  // Writes a friendship that is already accepted: ?4 fills both accepted and created, so no
  // request has to be sent and answered. Nova is the requester in each.
  void befriend(int64_t other) {
    db->query("INSERT INTO friendships (id, requester, addressee, accepted, created) VALUES (?1, ?2, ?3, ?4, ?4)")
        .bind(1, ctx->new_id()).bind(2, nova).bind(3, other).bind(4, clock).run();
  }

  void follow(int64_t follower, int64_t followee) {
    db->query("INSERT INTO follows (follower, followee, created) VALUES (?1, ?2, ?3)").bind(1, follower).bind(2, followee).bind(3, clock).run();
  }

  // An absent chat or before leaves its key out of the request instead of sending an empty value.
  // Without a chat the search covers all of nova's chats.
  Reply search(const std::string& query, std::optional<int64_t> chat = std::nullopt, std::optional<int64_t> before = std::nullopt,
               double limit = 20) {
    codec::Record request;
    request.add("query", query).add("limit", limit);
    if (chat) request.add("chat", codec::Value::id(*chat));
    if (before) request.add("before", codec::Value::id(*before));
    return post("searchChatMessages", request, nova_session);
  }

  static std::vector<std::string> contents(const Reply& reply) {
    std::vector<std::string> out;
    for (const auto& m : *field(*reply.body, "messages").get<codec::List>()) out.push_back(text(m, "content"));
    return out;
  }

  int64_t say(int64_t chat, const std::string& session, const std::string& content) {
    const auto reply = post("sendChatMessage", codec::Record().add("chat", codec::Value::id(chat)).add("content", content), session);
    EXPECT_EQ(reply.status, 200) << content;
    return id(*reply.body, "id");
  }
};

TEST_F(ChatSearch, CandidatesAreFriendsThenFollowsThenMatches) {
  // Zed is befriended before Ada, and idol followed before bolt, so an answer in order of creation
  // would differ from the expected order by name.
  befriend(add_user("zed"));
  befriend(add_user("Ada"));
  const auto fan = add_user("fan");
  // Fan follows nova and not the other way round; a follow in either direction makes a candidate.
  follow(fan, nova);
  follow(nova, add_user("idol"));
  follow(nova, add_user("bolt"));
  // Hermit is a friend but accepts no direct messages and has no chat with nova, so even
  // friendship does not put hermit on the list.
  befriend(add_user("hermit", "closed"));
  const auto old_hermit = add_user("oldhermit", "closed");
  // A closed user can still start a chat themselves. That open chat is what lets oldhermit appear
  // below, although hermit and picky do not.
  ASSERT_EQ(post("createChat", codec::Value::id(nova), sign_in("oldhermit")).status, 200);
  follow(nova, old_hermit);
  follow(nova, add_user("picky", "friends"));
  add_user("stranger");
  add_user("stranger2", "friends");

  EXPECT_EQ(candidates(codec::Record()), (std::vector<std::string>{"friend:Ada", "friend:zed", "interaction:bolt",
                                                                   "interaction:fan", "interaction:idol",
                                                                   "interaction:oldhermit"}))
      << "closed and friends-only people come only with a chat already open";
  // The limit counts over the joined groups: 3 takes both friends and then the first follow.
  EXPECT_EQ(candidates(codec::Record().add("limit", 3.0)), (std::vector<std::string>{"friend:Ada", "friend:zed", "interaction:bolt"}));
  // Case is ignored, and stranger2 is left out because only friends may write to that user.
  EXPECT_EQ(candidates(codec::Record().add("query", "STR")), (std::vector<std::string>{"search:stranger"}));
  // The query matches the start of a name: oldhermit is a candidate and contains an "i", but does
  // not begin with one.
  EXPECT_EQ(candidates(codec::Record().add("query", "i")), (std::vector<std::string>{"interaction:idol"}));
  EXPECT_EQ(candidates(codec::Record().add("query", "no")), (std::vector<std::string>{})) << "never oneself";

  // An empty query is refused, whereas leaving the key out is a valid request, as the first one
  // above shows.
  for (const auto& bad : {codec::Record().add("query", ""), codec::Record().add("limit", 51.0), codec::Record().add("query", std::string(21, 'a'))}) {
    EXPECT_EQ(post("listChatCandidates", bad, nova_session).status, 400);
  }
  EXPECT_EQ(post("listChatCandidates", codec::Record()).status, 401);
}

TEST_F(ChatSearch, FindsTheTextPeopleReadInTheirOwnChatsOnly) {
  const auto pixel = add_user("pixel");
  const auto rune = add_user("rune");
  const auto pixel_session = sign_in("pixel");
  const auto rune_session = sign_in("rune");
  const auto with_pixel = id(*post("createChat", codec::Value::id(pixel), nova_session).body, "id");
  const auto theirs = id(*post("createChat", codec::Value::id(rune), pixel_session).body, "id");

  // In this message a tag ends in the middle of the phrase; in the next one the phrase spans two
  // paragraphs, whose boundary has to count as a space for "lava level" to match.
  say(with_pixel, pixel_session, "<p><strong>Lava</strong> level</p>");
  say(with_pixel, nova_session, "<p>lava</p><p>level two</p>");
  say(with_pixel, nova_session, "<p>fish &amp; chips</p>");
  const auto gone = say(with_pixel, nova_session, "lava level, deleted");
  ASSERT_EQ(post("deleteChatMessage", codec::Value::id(gone), nova_session).status, 200);
  say(with_pixel, nova_session, "<p>strong tea</p>");
  say(theirs, rune_session, "lava level in a chat nova is not in");
  // This chat is opened and written in last, so its message has to lead the results.
  const auto with_rune = id(*post("createChat", codec::Value::id(rune), nova_session).body, "id");
  say(with_rune, rune_session, "lava level with rune");

  // The query's capitals and its double space make no difference. Results run from newest to
  // oldest and carry the stored markup, not the plain text that was searched. The deleted message
  // and the one between pixel and rune are absent.
  EXPECT_EQ(contents(search("LAVA  level")), (std::vector<std::string>{"lava level with rune", "<p>lava</p><p>level two</p>",
                                                                      "<p><strong>Lava</strong> level</p>"}));
  // The query is plain text and matches the character that the stored entity stands for.
  EXPECT_EQ(contents(search("fish & chips")), (std::vector<std::string>{"<p>fish &amp; chips</p>"}));
  EXPECT_EQ(contents(search("strong")), (std::vector<std::string>{"<p>strong tea</p>"})) << "tag names are not text";
  // Naming the chat drops rune's message and leaves two of the three.
  EXPECT_EQ(contents(search("lava level", with_pixel)).size(), 2u);
  EXPECT_EQ(search("lava", theirs).status, 404) << "a chat one was never in is as unknown as one that does not exist";
  EXPECT_EQ(search("lava", 12345).status, 404);
  // A query of spaces alone is refused like an empty one.
  for (const auto& bad : {std::string(""), std::string("   "), std::string(101, 'a')}) EXPECT_EQ(search(bad).status, 400);
}

TEST_F(ChatSearch, ResultsPageBackwardsAndIncludeGroupChannels) {
  store::GroupRow group;
  group.id = ctx->new_id();
  group.slug = "owls";
  group.name = "Owls";
  group.creator = group.owner = nova;
  group.created = clock;
  store::insert_group(*db, group);
  store::insert_group_membership(*db, {group.id, nova, {"read", "write"}, clock, clock});
  const auto channel = id(*post("createGroupChat", codec::Record().add("groupId", codec::Value::id(group.id)).add("name", "general"), nova_session).body, "id");
  std::vector<int64_t> sent;
  for (int i = 0; i < 5; ++i) sent.push_back(say(channel, nova_session, "round " + std::to_string(i)));

  // Of the five rounds the newest two fill the page, and rounds 2 to 0 remain, so there is more.
  const auto first = search("round", std::nullopt, std::nullopt, 2);
  EXPECT_EQ(contents(first), (std::vector<std::string>{"round 4", "round 3"}));
  EXPECT_EQ(field(*first.body, "hasMore"), codec::Value(true));
  // The before id is itself excluded: before round 1 there is only round 0, which ends the list.
  const auto last = search("round", std::nullopt, sent[1], 2);
  EXPECT_EQ(contents(last), (std::vector<std::string>{"round 0"}));
  EXPECT_EQ(field(*last.body, "hasMore"), codec::Value(false));
}

}  // namespace
}  // namespace kova::testing
