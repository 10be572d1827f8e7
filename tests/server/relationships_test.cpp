// The caller's friendship and follows with several users in one call.
#include "service_fixture.h"

namespace kova::testing {
namespace {

// Adds a fourth user and a fixed set of relationships to the three signed-in people. The base
// SetUp has to run first, since the requests here use its users and sessions.
class Relationships : public ThreePeopleFixture {
 protected:
  int64_t ember = 0;

  void SetUp() override {
    ThreePeopleFixture::SetUp();
    ember = add_user("ember");
    // nova and pixel are friends; rune asked nova for friendship; nova follows rune, ember follows nova
    ASSERT_EQ(post("createFriendRequest", codec::Value::id(nova), pixel_session).status, 200);
    // The answer names the user who asked, so nova accepts by giving pixel's id. Rune's request
    // further down is never accepted and stays an open offer.
    ASSERT_EQ(post("acceptFriendRequest", codec::Value::id(pixel), nova_session).status, 200);
    ASSERT_EQ(post("createFriendRequest", codec::Value::id(nova), rune_session).status, 200);
    ASSERT_EQ(post("followUser", codec::Value::id(rune), nova_session).status, 200);
    ASSERT_EQ(post("followUser", codec::Value::id(nova), sign_in("ember")).status, 200);
  }

  // Hides the base fixture's id generator of the same name, so in these tests ids(...) builds a
  // request list.
  static codec::Value ids(std::initializer_list<int64_t> users) {
    codec::List list;
    for (const auto user : users) list.push_back(codec::Value::id(user));
    return list;
  }
};

TEST_F(Relationships, EachUserAskedInTheOrderAskedUnknownOnesLeftOut) {
  // Five ids are asked for and four rows come back: 424242 belongs to nobody. Nova asks about
  // herself too and gets a plain row without any relationship.
  const auto reply = post("getFollowVectors", ids({rune, 424242, pixel, ember, nova}), nova_session);
  ASSERT_EQ(reply.status, 200);
  const auto& answer = *reply.body->get<codec::List>();
  struct Expected {
    int64_t user;
    const char* friendship;
    bool following;
    bool follows_you;
  };
  const std::vector<Expected> expected = {
      {rune, "theyOffered", true, false},
      {pixel, "befriended", false, false},
      {ember, "none", false, true},
      {nova, "none", false, false},
  };
  // Stops here on a wrong count, as the loop would otherwise index past the end of the answer.
  ASSERT_EQ(answer.size(), expected.size());
  for (size_t index = 0; index < expected.size(); ++index) {
    const auto& row = answer[index];
    EXPECT_EQ(id(row, "user"), expected[index].user) << index;
    EXPECT_EQ(text(row, "friendship"), expected[index].friendship) << index;
    EXPECT_EQ(*field(row, "following").get<bool>(), expected[index].following) << index;
    EXPECT_EQ(*field(row, "followsYou").get<bool>(), expected[index].follows_you) << index;
  }
}

TEST_F(Relationships, SeenFromTheOtherSide) {
  // The same facts as rune sees them: the offer turns from "theyOffered" to "youOffered", and
  // nova's follow moves from following to followsYou.
  const auto reply = post("getFollowVectors", ids({nova}), rune_session);
  ASSERT_EQ(reply.status, 200);
  const auto& row = reply.body->get<codec::List>()->at(0);
  EXPECT_EQ(text(row, "friendship"), "youOffered");
  EXPECT_FALSE(*field(row, "following").get<bool>());
  EXPECT_TRUE(*field(row, "followsYou").get<bool>());
}

TEST_F(Relationships, RefusesBadRequestsAndVisitors) {
  codec::List too_many;
  // Unknown ids alone would just be left out, so it is the number of 201 that brings the 400.
  for (int64_t user = 1; user <= 201; ++user) too_many.push_back(codec::Value::id(user));
  EXPECT_EQ(post("getFollowVectors", too_many, nova_session).status, 400);
  // A bare id is refused even though it is valid: the request has to be a list.
  EXPECT_EQ(post("getFollowVectors", codec::Value::id(pixel), nova_session).status, 400);
  EXPECT_EQ(post("getFollowVectors", codec::List{codec::Value(std::string("pixel"))}, nova_session).status, 400);
  EXPECT_EQ(post("getFollowVectors", ids({pixel})).status, 401);
  // Asking about nobody is no error and gives an empty list.
  const auto empty = post("getFollowVectors", codec::List{}, nova_session);
  ASSERT_EQ(empty.status, 200);
  EXPECT_TRUE(empty.body->get<codec::List>()->empty());
}

}  // namespace
}  // namespace kova::testing
