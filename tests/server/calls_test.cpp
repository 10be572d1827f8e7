// Who may start, join, leave and see the call of a chat, a channel or a group, and who hears about it.
#include "service_fixture.h"
#include "store/chats.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

// Calls are started, listed and ended through the service's routes by three people whose access
// differs, and the tests compare statuses, call ids and the events that reach open streams. The
// setup stores the ids of one direct chat, one group and one channel of that group, which the
// helpers use to build requests. For events, listen() opens a stream and authenticates it, the
// sink collects the frames per connection, and heard() turns them into short strings. A listener
// has to be opened before the calls whose events it is to report.
class Calls : public ThreePeopleFixture {
 protected:
  int64_t chat = 0, group = 0, channel = 0;

  // nova and pixel share a direct chat; rune owns a group whose channel nova also reads.
  void SetUp() override {
    // The base setup comes first, because the lines below use its people, sessions and database.
    ThreePeopleFixture::SetUp();
    chat = id(*post("createChat", codec::Value::id(pixel), nova_session).body, "id");
    store::GroupRow row;
    row.id = group = ctx->new_id();
    row.slug = row.name = "crew";
    row.creator = row.owner = rune;
    row.created = clock;
    // The group is stored before the memberships and the channel, which refer to its id.
    store::insert_group(*db, row);
    // Pixel gets no membership, which makes pixel the outsider to the group and its channel, as
    // rune is to the direct chat.
    for (const auto member : {rune, nova}) store::insert_group_membership(*db, {group, member, {"read", "write"}, clock, clock});
    store::ChatRow lounge;
    lounge.id = channel = ctx->new_id();
    lounge.type = "group";
    lounge.name = "lounge";
    lounge.creator = rune;
    lounge.group_id = group;
    lounge.created = clock;
    store::insert_chat(*db, lounge);
  }

  static codec::Record place(const char* type, int64_t reference) {
    return codec::Record().add("callType", type).add("referenceId", codec::Value::id(reference));
  }
  // A reference of 0 stands for the direct chat, since a default argument cannot name a non-static
  // member such as chat.
  Reply start(const std::string& session, const char* type = "chat", int64_t reference = 0) {
    return post("startCall", place(type, reference ? reference : chat), session);
  }
  Reply end(const std::string& session, int64_t call) {
    return post("endCall", codec::Record().add("callId", codec::Value::id(call)), session);
  }
  // The default empty request asks for every running call the session may see; a place narrows the
  // answer to one chat or group.
  std::vector<int64_t> active(const std::string& session, const codec::Value& request = codec::Record()) {
    const auto reply = post("listActiveCalls", request, session);
    EXPECT_EQ(reply.status, 200);
    std::vector<int64_t> ids;
    for (const auto& call : *reply.body->get<codec::List>()) ids.push_back(id(call, "id"));
    return ids;
  }

  // A stream is opened without credentials; the session goes in its first frame as a bearer token.
  // The answer to that frame is the acknowledgement, which becomes frame 0 of the connection.
  net::ConnectionId listen(const std::string& session) {
    const auto connection = next_connection++;
    net::Request request;
    request.path = routes::route_path("listenForCallEvents");
    service->on_stream_open(connection, request);
    service->on_stream_frame(connection, codec::encode(codec::Record().add("auth", "Bearer " + session)), true);
    return connection;
  }
  // The events a listener heard after its acknowledgement, as "type userId".
  std::vector<std::string> heard(net::ConnectionId connection) {
    std::vector<std::string> events;
    const auto& frames = sink.frames[connection];
    // Starting at 1 passes over the acknowledgement. A connection that received nothing at all
    // gives an empty list too, so an empty result alone does not prove that the stream was
    // accepted.
    for (size_t i = 1; i < frames.size(); ++i) {
      events.push_back(text(frames[i], "type") + " " + std::to_string(id(frames[i], "userId")));
    }
    return events;
  }
  // A running call has no endedAt key at all, so the presence of the key is what counts, not its
  // value.
  static bool has_ended(const Reply& reply) { return reply.body->get<codec::Record>()->find("endedAt") != nullptr; }
  std::string event(const char* type, int64_t user) { return std::string(type) + " " + std::to_string(user); }
};

TEST_F(Calls, OnlyMembersStartSeeAndEndCalls) {
  struct Case {
    const char* what;
    std::string session;
    const char* type;
    int64_t reference;
    int status;
  };
  // The statuses differ by what the caller may know: a direct chat is hidden from a stranger with
  // 404, while a group and its channel answer a non-member with 403. An unknown kind of call is a
  // malformed request, 400, even from a member.
  const std::vector<Case> cases = {
      {"a stranger to the direct chat, which is no news to them", rune_session, "chat", chat, 404},
      {"a non-member of the channel's group", pixel_session, "chat", channel, 403},
      {"a non-member of the group", pixel_session, "group", group, 403},
      {"a chat that does not exist", nova_session, "chat", 987654321, 404},
      {"a group that does not exist", nova_session, "group", 987654321, 404},
      {"an unknown kind of call", nova_session, "party", chat, 400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post("startCall", place(c.type, c.reference), c.session).status, c.status) << c.what;
    // Listing has to answer just as starting does, or it would reveal a chat that starting hides.
    EXPECT_EQ(post("listActiveCalls", place(c.type, c.reference), c.session).status, c.status) << c.what;
  }
  EXPECT_EQ(post("startCall", place("chat", chat), "").status, 401);

  const auto call = id(*start(nova_session).body, "id");
  EXPECT_EQ(end(rune_session, call).status, 404) << "a stranger cannot end it, nor learn of it";
  EXPECT_EQ(end(nova_session, 987654321).status, 404);
  // Rune may see calls in the group and the channel, so the empty list also shows that pixel's
  // refused starts above left no call behind.
  EXPECT_TRUE(active(rune_session).empty()) << "nor see it";
  EXPECT_EQ(active(pixel_session), std::vector<int64_t>{call});
  EXPECT_EQ(active(pixel_session, place("chat", chat)), std::vector<int64_t>{call});
}

TEST_F(Calls, StartingWhileACallRunsJoinsIt) {
  const auto started = start(nova_session);
  ASSERT_EQ(started.status, 200);
  const auto call = id(*started.body, "id");
  EXPECT_EQ(text(*started.body, "roomName"), "chat-" + std::to_string(chat));
  EXPECT_EQ(id(*started.body, "createdBy"), nova);
  const auto joined = start(pixel_session);
  ASSERT_EQ(joined.status, 200);
  EXPECT_EQ(id(*joined.body, "id"), call);
  EXPECT_EQ(*field(*joined.body, "maxParticipants").get<double>(), 2);
  EXPECT_EQ(active(nova_session), std::vector<int64_t>{call});
  // the channel and the group run calls of their own beside it
  const auto in_channel = id(*start(rune_session, "chat", channel).body, "id");
  const auto in_group = id(*start(nova_session, "group", group).body, "id");
  // Calls are listed in the order they were started. Rune's list below lacks the first one, which
  // belongs to the direct chat.
  EXPECT_EQ(active(nova_session), (std::vector<int64_t>{call, in_channel, in_group}));
  EXPECT_EQ(active(rune_session), (std::vector<int64_t>{in_channel, in_group}));
}

TEST_F(Calls, ACallEndsWithItsStarterOrItsLastParticipant) {
  // the last one out ends it, whoever started it
  auto call = id(*start(nova_session).body, "id");
  start(pixel_session);
  const auto left = end(pixel_session, call);
  ASSERT_EQ(left.status, 200);
  EXPECT_FALSE(has_ended(left)) << "nova is still in it";
  // The answer is 403 and not 404, because pixel still belongs to the chat and may know of the
  // call.
  EXPECT_EQ(end(pixel_session, call).status, 403) << "pixel is no longer in it";
  const auto last = end(nova_session, call);
  ASSERT_EQ(last.status, 200);
  EXPECT_TRUE(has_ended(last));
  EXPECT_TRUE(active(nova_session).empty());
  EXPECT_EQ(end(pixel_session, call).status, 200) << "leaving an ended call answers it as it is";

  // the starter's leaving ends it for everyone
  call = id(*start(pixel_session).body, "id");
  // Nova has to be in the call when pixel leaves; otherwise it would end for being empty and the
  // starter rule would go untested.
  start(nova_session);
  const auto ended = end(pixel_session, call);
  EXPECT_TRUE(has_ended(ended));
  EXPECT_TRUE(active(nova_session).empty());
  EXPECT_NE(id(*start(nova_session).body, "id"), call) << "the next start is a new call";
}

TEST_F(Calls, TheChatsAndGroupsMembersHearTheirCallsOnly) {
  // All three listen before the first start, so the lists compared below hold every event of the
  // test.
  const auto nova_ears = listen(nova_session);
  const auto pixel_ears = listen(pixel_session);
  const auto rune_ears = listen(rune_session);
  ASSERT_EQ(sink.frames[nova_ears].size(), 1u);
  EXPECT_EQ(sink.frames[nova_ears][0], codec::Value(codec::Record().add("authenticated", true)));

  const auto call = id(*start(nova_session).body, "id");
  start(pixel_session);
  start(pixel_session);  // already in it: nobody hears it twice
  end(pixel_session, call);
  end(nova_session, call);
  const auto channel_call = id(*start(rune_session, "chat", channel).body, "id");
  end(rune_session, channel_call);

  // Nova's leaving is the last one and yields a single "ended"; no "participant_left" comes before
  // it.
  const std::vector<std::string> chat_events = {event("started", nova), event("participant_joined", pixel),
                                                event("participant_left", pixel), event("ended", nova)};
  // Nova belongs to both places and hears the four chat events followed by the two of the channel.
  auto nova_heard = chat_events;
  nova_heard.push_back(event("started", rune));
  nova_heard.push_back(event("ended", rune));
  EXPECT_EQ(heard(nova_ears), nova_heard);
  EXPECT_EQ(heard(pixel_ears), chat_events);
  EXPECT_EQ(heard(rune_ears), (std::vector<std::string>{event("started", rune), event("ended", rune)}));

  // Frame 0 is the acknowledgement, so frame 1 is the first event, nova's start.
  const auto& started = sink.frames[pixel_ears][1];
  EXPECT_EQ(id(started, "callId"), call);
  EXPECT_EQ(id(started, "referenceId"), chat);
  EXPECT_EQ(text(started, "callType"), "chat");
  EXPECT_EQ(text(started, "roomName"), "chat-" + std::to_string(chat));
}

}  // namespace
}  // namespace kova::testing
