// The friendship state machine and follows, seen from both users.
#include "service_fixture.h"

namespace kova::testing {
namespace {

// Drives the friend and follow routes as two signed-in users, nova and pixel, and checks the
// status code of each answer and what it leaves behind. SetUp makes both accounts and sessions
// anew for each test, so no test depends on another's rows. The two state machine tests hand run a
// table of steps; it posts them in order against the same service and reads the friendship from
// both sides after each one. The other tests post directly and look at notifications, friend
// lists, follows and the lookup of several users in one request.
class Friendship : public ServiceFixture {
 protected:
  int64_t nova = 0, pixel = 0;
  std::string nova_session, pixel_session;

  // The accounts come before the sessions because sign_in finds its user by name. The base SetUp
  // has to run first, since add_user and sign_in work on what it prepares.
  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    pixel = add_user("pixel");
    nova_session = sign_in("nova");
    pixel_session = sign_in("pixel");
  }

  // One row of a transition table: who acts, on which route, the status code expected, and then
  // the friendship as each side should see it. A refused step repeats the statuses of the row
  // before it, which is how the tables show that a refusal changes nothing.
  struct Step {
    const char* who;
    const char* route;
    int status;
    const char* nova_sees;
    const char* pixel_sees;
  };

  // The target is not part of a step: it is the other of the two users, so a step by nova posts
  // pixel's id with nova's session. Steps build on the state left by earlier ones, so moving or
  // removing a row changes what the later rows should expect.
  void run(const std::vector<Step>& steps) {
    for (const auto& step : steps) {
      const bool by_nova = std::string(step.who) == "nova";
      const auto reply = post(step.route, codec::Value::id(by_nova ? pixel : nova), by_nova ? nova_session : pixel_session);
      EXPECT_EQ(reply.status, step.status) << step.who << " " << step.route;
      EXPECT_EQ(status_of(nova_session, pixel), step.nova_sees) << "after " << step.who << " " << step.route;
      EXPECT_EQ(status_of(pixel_session, nova), step.pixel_sees) << "after " << step.who << " " << step.route;
    }
  }

  // The answer is relative to the session: with a request from nova pending, nova's session reads
  // "youOffered" and pixel's "theyOffered". The body is a bare string and is dereferenced
  // unchecked, so the other user must exist and the session must be valid.
  std::string status_of(const std::string& session, int64_t other) {
    const auto reply = post("getFriendshipStatus", codec::Value::id(other), session);
    return *reply.body->get<std::string>();
  }

  size_t notifications_of(const std::string& session) {
    const auto reply = post("listNotifications", codec::Record(), session);
    return field(*reply.body, "notifications").get<codec::List>()->size();
  }
};

// While a request is pending, a second one is a 409 from either side; pixel asking back does not
// count as accepting. The sender accepting their own request gets a 404, as does ending a
// friendship that has already ended.
TEST_F(Friendship, RequestThenAccept) {
  run({
      {"nova", "createFriendRequest", 200, "youOffered", "theyOffered"},
      {"nova", "createFriendRequest", 409, "youOffered", "theyOffered"},
      {"pixel", "createFriendRequest", 409, "youOffered", "theyOffered"},
      {"nova", "acceptFriendRequest", 404, "youOffered", "theyOffered"},
      {"pixel", "acceptFriendRequest", 200, "befriended", "befriended"},
      {"pixel", "createFriendRequest", 409, "befriended", "befriended"},
      {"nova", "deleteFriendship", 200, "none", "none"},
      {"nova", "deleteFriendship", 404, "none", "none"},
  });
}

// Declining belongs to the recipient and rescinding to the sender, and the wrong side gets a 404.
// Both routes return the pair to "none", so nova can ask again straight after being declined.
TEST_F(Friendship, DeclineAndRescind) {
  run({
      {"nova", "createFriendRequest", 200, "youOffered", "theyOffered"},
      {"nova", "declineFriendRequest", 404, "youOffered", "theyOffered"},
      {"pixel", "recindFriendRequest", 404, "youOffered", "theyOffered"},
      {"pixel", "declineFriendRequest", 200, "none", "none"},
      {"nova", "createFriendRequest", 200, "youOffered", "theyOffered"},
      {"nova", "recindFriendRequest", 200, "none", "none"},
      {"pixel", "deleteFriendship", 404, "none", "none"},
  });
}

TEST_F(Friendship, EveryActionNamesAnExistingOtherUser) {
  for (const char* route : {"createFriendRequest", "acceptFriendRequest", "getFriendshipStatus", "followUser"}) {
    EXPECT_EQ(post(route, codec::Value::id(123456789), nova_session).status, 404) << route;
    // The right user's id, but encoded as a plain number instead of an id value. It is refused as
    // malformed with a 400, not looked up.
    EXPECT_EQ(post(route, codec::Value::number(static_cast<double>(pixel)), nova_session).status, 400) << route;
    EXPECT_EQ(post(route, codec::Value::id(pixel)).status, 401) << route;
  }
  // The user exists here, so this is a 400 for befriending oneself and not the 404 of an unknown
  // id.
  EXPECT_EQ(post("createFriendRequest", codec::Value::id(nova), nova_session).status, 400);
}

TEST_F(Friendship, RecipientsAreNotifiedAndFriendsListed) {
  ASSERT_EQ(post("createFriendRequest", codec::Value::id(pixel), nova_session).status, 200);
  EXPECT_EQ(notifications_of(pixel_session), 1u);
  EXPECT_EQ(notifications_of(nova_session), 0u);
  ASSERT_EQ(post("acceptFriendRequest", codec::Value::id(nova), pixel_session).status, 200);
  EXPECT_EQ(notifications_of(nova_session), 1u);
  // Accepting adds a notification on both sides: nova goes from 0 to 1, and pixel, who accepted,
  // from 1 to 2.
  EXPECT_EQ(notifications_of(pixel_session), 2u);

  const auto friends = post("listFriends", codec::Record(), nova_session);
  const auto& list = *friends.body->get<codec::List>();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(id(list[0], "id"), pixel);
  const auto me = post("getCurrentUser", codec::Record(), nova_session);
  EXPECT_EQ(field(*me.body, "friends"), codec::Value(codec::List{codec::Value::id(pixel)}));
}

TEST_F(Friendship, DecliningDoesNotNotifyTheSender) {
  ASSERT_EQ(post("createFriendRequest", codec::Value::id(pixel), nova_session).status, 200);
  ASSERT_EQ(post("declineFriendRequest", codec::Value::id(nova), pixel_session).status, 200);
  EXPECT_EQ(notifications_of(nova_session), 0u);
}

TEST_F(Friendship, Follows) {
  const auto following = [&] { return *post("amIFollowing", codec::Value::id(pixel), nova_session).body->get<bool>(); };
  EXPECT_FALSE(following());
  EXPECT_EQ(post("followUser", codec::Value::id(pixel), nova_session).status, 200);
  EXPECT_TRUE(following());
  EXPECT_EQ(post("followUser", codec::Value::id(pixel), nova_session).status, 409);
  EXPECT_EQ(post("followUser", codec::Value::id(nova), nova_session).status, 400);
  // Still one: the 409 for following twice added no second notification.
  EXPECT_EQ(notifications_of(pixel_session), 1u);
  EXPECT_EQ(post("unfollowUser", codec::Value::id(pixel), nova_session).status, 200);
  EXPECT_FALSE(following());
  EXPECT_EQ(post("unfollowUser", codec::Value::id(pixel), nova_session).status, 404);
}

}  // namespace
}  // namespace kova::testing

namespace kova::testing {
namespace {

// The request is a list of ids and the answer keeps their order. Of pixel, 424242 and rune, the
// unknown id in the middle is dropped, so rune's entry moves up to index 1; callers have to match
// entries by their "user" field and not by position.
TEST_F(Friendship, StatusesOfSeveralUsersAtOnce) {
  const auto rune = add_user("rune");
  ASSERT_EQ(post("createFriendRequest", codec::Value::id(pixel), nova_session).status, 200);
  const auto reply =
      post("getFriendshipStatuses", codec::List{codec::Value::id(pixel), codec::Value::id(424242), codec::Value::id(rune)},
           nova_session);
  ASSERT_EQ(reply.status, 200);
  const auto& statuses = *reply.body->get<codec::List>();
  ASSERT_EQ(statuses.size(), 2u) << "unknown users are left out";
  EXPECT_EQ(id(statuses[0], "user"), pixel);
  EXPECT_EQ(text(statuses[0], "status"), "youOffered");
  EXPECT_EQ(text(statuses[1], "status"), "none");
  // A single id that is not wrapped in a list is refused.
  EXPECT_EQ(post("getFriendshipStatuses", codec::Value::id(pixel), nova_session).status, 400);
}

}  // namespace
}  // namespace kova::testing
