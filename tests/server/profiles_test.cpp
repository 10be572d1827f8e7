// Profiles: the counts and badges a profile shows, and changing one's own.
#include "service_fixture.h"
#include "store/users.h"

namespace kova::testing {
namespace {

// Drives the service through its named calls and reads the outcome back from the profiles it
// returns. Profiles are fetched without a session, so these tests see what anyone would see, while
// changes go out under nova's session. A test that needs another caller, or no session at all,
// calls post directly. Badges and their grants are written straight into the store, and everything
// else is set up through calls.
class Profiles : public ThreePeopleFixture {
 protected:
  codec::Value profile(int64_t user) {
    // The status is checked with EXPECT because an ASSERT cannot return from a function that
    // yields a value.
    const auto reply = post("getUser", codec::Value::id(user));
    EXPECT_EQ(reply.status, 200);
    return *reply.body;
  }

  Reply update(const codec::Record& change) { return post("updateProfile", change, nova_session); }
};

TEST_F(Profiles, CountsFollowFollows) {
  EXPECT_EQ(id(profile(nova), "followers"), 0);
  ASSERT_EQ(post("followUser", codec::Value::id(nova), pixel_session).status, 200);
  ASSERT_EQ(post("followUser", codec::Value::id(nova), rune_session).status, 200);
  ASSERT_EQ(post("followUser", codec::Value::id(rune), nova_session).status, 200);
  EXPECT_EQ(id(profile(nova), "followers"), 2);
  // Nova has two followers but follows only rune, so swapped counts would show up here.
  EXPECT_EQ(id(profile(nova), "following"), 1);
  ASSERT_EQ(post("unfollowUser", codec::Value::id(nova), pixel_session).status, 200);
  // Pixel's follow is gone and rune's remains, so the count drops from 2 to 1.
  EXPECT_EQ(id(profile(nova), "followers"), 1);
  EXPECT_EQ(id(*post("getUser", codec::Value("nova")).body, "followers"), 1) << "by slug as well";
  EXPECT_EQ(id(field(*post("getCurrentUser", codec::Record(), nova_session).body, "user"), "following"), 1);
}

TEST_F(Profiles, NameAndBioChangeWithinTheirRules) {
  const auto changed = update(codec::Record().add("name", "Nova Reyes").add("bio", "<script>x</script> hi"));
  ASSERT_EQ(changed.status, 200);
  EXPECT_EQ(text(*changed.body, "name"), "Nova Reyes");
  EXPECT_EQ(text(profile(nova), "bio"), "<script>x</script> hi") << "kept as typed; the interface shows it as text";

  struct Case {
    codec::Record change;
    int status;
  };
  // Covers a name of 2 characters, one of 31, a bio of 1025 and a name sent as a number instead of
  // text.
  const std::vector<Case> refused = {
      {codec::Record().add("name", "No"), 400},
      {codec::Record().add("name", std::string(31, 'n')), 400},
      {codec::Record().add("bio", std::string(1025, 'b')), 400},
      {codec::Record().add("name", codec::Value::id(3)), 400},
  };
  for (const auto& c : refused) EXPECT_EQ(update(c.change).status, c.status);
  EXPECT_EQ(text(profile(nova), "name"), "Nova Reyes") << "a refused change loses nothing";

  ASSERT_EQ(update(codec::Record().add("bio", "")).status, 200);
  const auto after = profile(nova);
  // The key must be missing from the record; a bio present as empty text would fail here.
  EXPECT_EQ(after.get<codec::Record>()->find("bio"), nullptr) << "an empty bio removes it";
  EXPECT_EQ(text(after, "name"), "Nova Reyes") << "fields left out stay";
  // Sent through post because update would attach nova's session.
  EXPECT_EQ(post("updateProfile", codec::Record().add("bio", "x")).status, 401);
}

TEST_F(Profiles, BadgesGrantsAndFavourites) {
  // Badge 13 exists but is granted to nobody, so the checks below can tell the badges that exist
  // (three) from those nova holds (two).
  store::insert_badge(*db, {11, "Night Owl", "🦉", "Up late.", clock});
  store::insert_badge(*db, {12, "Early Bird", "🐣", std::nullopt, clock});
  store::insert_badge(*db, {13, "Strategist", "♟️", std::nullopt, clock});
  store::insert_badge_grant(*db, {11, nova, clock, false});
  // Granted one tick after badge 11, which gives the two grants distinct times.
  store::insert_badge_grant(*db, {12, nova, clock + 1, false});

  EXPECT_EQ(post("listBadges", codec::Record()).body->get<codec::List>()->size(), 3u);
  const auto grants = post("listBadgeGrants", codec::Record().add("user", codec::Value::id(nova)), pixel_session);
  ASSERT_EQ(grants.status, 200);
  ASSERT_EQ(grants.body->get<codec::List>()->size(), 2u);
  EXPECT_EQ(id((*grants.body->get<codec::List>())[0], "badge"), 11);
  // An unknown user is an error here, not an empty list.
  EXPECT_EQ(post("listBadgeGrants", codec::Record().add("user", codec::Value::id(999)), pixel_session).status, 404);

  // Asks for 12, 13, 11. The call succeeds, 13 is dropped because nova does not hold it, and 12,
  // 11 remains. That order is neither by id nor by time of grant, so a sorted answer would fail.
  const auto favourites = codec::List{codec::Value::id(12), codec::Value::id(13), codec::Value::id(11)};
  ASSERT_EQ(update(codec::Record().add("favoriteBadges", favourites)).status, 200);
  EXPECT_EQ(field(profile(nova), "favoriteBadges"), codec::Value(codec::List{codec::Value::id(12), codec::Value::id(11)}))
      << "only badges she holds, in her order";
  const auto me = post("getCurrentUser", codec::Record(), nova_session);
  EXPECT_EQ(field(*me.body, "badges").get<codec::List>()->size(), 2u);
}

// What pixel does to nova reaches her as notifications the interface can word in her language.
TEST_F(Profiles, NotificationsOfFollowsChatsAndReactionsCarryTheirTypeAndData) {
  ASSERT_EQ(post("followUser", codec::Value::id(nova), pixel_session).status, 200);
  ASSERT_EQ(post("createChat", codec::Value::id(nova), pixel_session).status, 200);
  const auto drafted = post("draftPost", codec::Record().add("body", "<p>hello</p>"), nova_session);
  // Each step needs an id from the one before: the draft's id finalizes the post, and the id in
  // that reply is what pixel reacts to.
  const auto draft = codec::Record().add("id", codec::Value::id(id(*drafted.body, "id")));
  const auto published = post("finalizePost", draft, nova_session);
  const auto reaction = codec::Record().add("postId", codec::Value::id(id(*published.body, "id"))).add("type", "💖");
  ASSERT_EQ(post("reactToPost", reaction, pixel_session).status, 200);

  // Keyed by type, so the order in which the notifications are listed does not matter.
  std::map<std::string, std::string> data;
  const auto notes = *field(*post("listNotifications", codec::Record(), nova_session).body, "notifications").get<codec::List>();
  for (const auto& note : notes) {
    std::string texts;
    // Joins a note's data in record order with a space after each entry, so a reaction becomes
    // "name=pixel reaction=💖 ", trailing space included. Each value must be text.
    for (const auto& entry : field(note, "data").get<codec::Record>()->fields) texts += entry.key + "=" + *entry.value.get<std::string>() + " ";
    data[text(note, "type")] = texts;
  }
  // Comparing whole maps also fails on a notification of an unexpected type or on an extra data
  // entry.
  EXPECT_EQ(data, (std::map<std::string, std::string>{
                      {"newFollower", "name=pixel "}, {"newChat", "name=pixel "}, {"postReaction", "name=pixel reaction=💖 "}}));
}

}  // namespace
}  // namespace kova::testing
