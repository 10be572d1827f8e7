// Type-ahead suggestions: names starting with what was typed, in either case.
#include "service_fixture.h"
#include "store/games.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

// Stores names that share beginnings but differ in letter case, privacy or slug, so that each
// prefix below separates one rule from its neighbours. Changing a name here can change several
// expected lists.
class Suggestions : public ServiceFixture {
 protected:
  int64_t nova = 0;
  std::string nova_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    nova_session = sign_in("nova");
    add_user("Novice");
    add_user("noodle");
    // The leading zero makes text order agree with number order, and twelve players are more than
    // the ten names that the "pl" case expects back.
    for (int i = 1; i <= 12; ++i) add_user("player" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    add_group("night_owls", "Night Owls", false, false);
    // Nova has joined this private group, so "night" finds it when she is signed in and not
    // otherwise.
    add_group("nightshade", "Nightshade", true, true);
    // Private, and nova is its creator and owner but has no membership row. It is missing even
    // from her signed-in results: membership counts, not ownership.
    add_group("deep_woods", "Nightfall Woods", true, false);
    add_group("lab_rats", "Speed Lab", false, false);
    // The developer is stored first because each game names it by id 1.
    store::insert_developer(*db, {1, "KOVA", "/play", std::nullopt, clock});
    add_game(1, "orbix", "Orbix Arena", true);
    add_game(2, "pellom", "Pellom", true);
    // Its slug starts with "orb", but it is not public, so "ORB" gives Orbix Arena alone.
    add_game(3, "orbital", "Secret Orbit", false);
    add_game(4, "under_score", "Under Score", true);
  }

  void add_group(const std::string& slug, const std::string& name, bool is_private, bool nova_joins) {
    store::GroupRow group;
    group.id = ctx->new_id();
    group.slug = slug;
    group.name = name;
    group.creator = group.owner = nova;
    group.is_private = is_private;
    group.created = clock;
    store::insert_group(*db, group);
    if (nova_joins) store::insert_group_membership(*db, {group.id, nova, {"read"}, clock, clock});
  }

  void add_game(int64_t id, const std::string& slug, const std::string& title, bool is_public) {
    store::GameRow game;
    game.id = id;
    game.slug = slug;
    game.title = title;
    game.developer = 1;
    game.is_public = is_public;
    game.created = clock;
    store::insert_game(*db, game);
  }
};

TEST_F(Suggestions, NamesStartingWithThePrefixInEitherCase) {
  struct Case {
    const char* route;
    const char* prefix;
    bool signed_in;
    std::vector<std::string> names;
  };
  // Groups and games match on the start of the slug or of the displayed name: "speed" finds a
  // name, "LAB_" a slug. "owls" and "arena" stand later in a name and find nothing. The characters
  // _ and %, wildcards in an SQL LIKE, must be taken literally: "_" finds no user, and "unders"
  // does not reach "under_score".
  const std::vector<Case> cases = {
      {"suggestUsers", "NO", false, {"noodle", "nova", "Novice"}},
      {"suggestUsers", "nov", true, {"nova", "Novice"}},
      {"suggestUsers", "player1", false, {"player10", "player11", "player12"}},
      {"suggestUsers", "pl", false, {"player01", "player02", "player03", "player04", "player05", "player06", "player07",
                                     "player08", "player09", "player10"}},
      {"suggestUsers", "_", false, {}},
      {"suggestGroups", "NIGHT", false, {"Night Owls"}},
      {"suggestGroups", "night", true, {"Night Owls", "Nightshade"}},
      {"suggestGroups", "speed", false, {"Speed Lab"}},
      {"suggestGroups", "LAB_", false, {"Speed Lab"}},
      {"suggestGroups", "lab%", false, {}},
      {"suggestGroups", "owls", false, {}},
      {"suggestGames", "ORB", false, {"Orbix Arena"}},
      {"suggestGames", "pellom", false, {"Pellom"}},
      {"suggestGames", "arena", false, {}},
      {"suggestGames", "under_", false, {"Under Score"}},
      {"suggestGames", "unders", false, {}},
  };
  for (const auto& c : cases) {
    const auto reply = post(c.route, codec::Record().add("prefix", c.prefix), c.signed_in ? nova_session : "");
    ASSERT_EQ(reply.status, 200) << c.route << " " << c.prefix;
    // Each route answers with its own kind of record, and the field to compare differs with it.
    const char* name = std::string(c.route) == "suggestUsers" ? "username" : std::string(c.route) == "suggestGroups" ? "name" : "title";
    std::vector<std::string> names;
    for (const auto& record : *reply.body->get<codec::List>()) names.push_back(text(record, name));
    // Order counts too. It ignores letter case: by plain byte values "Novice" would come before
    // "nova".
    EXPECT_EQ(names, c.names) << c.route << " " << c.prefix;
  }
}

TEST_F(Suggestions, GamesAndGroupsAreWholeRecords) {
  const auto games = post("suggestGames", codec::Record().add("prefix", "orbix"));
  const auto& game = (*games.body->get<codec::List>())[0];
  EXPECT_EQ(field(game, "id"), codec::Value::number(1)) << "games are numbered with plain numbers";
  EXPECT_EQ(text(game, "slug"), "orbix");
  EXPECT_EQ(text(game, "status"), "ga");
  EXPECT_EQ(field(game, "developer"), codec::Value::number(1));
  // The underscore narrows this to the slug night_owls, as the name has a space there. With one
  // match, item 0 is certain to be that group.
  const auto groups = post("suggestGroups", codec::Record().add("prefix", "night_"));
  const auto& group = (*groups.body->get<codec::List>())[0];
  EXPECT_EQ(text(group, "slug"), "night_owls");
  // Unlike a game's id, a group's is a 64-bit integer value on the wire.
  EXPECT_TRUE(field(group, "id").is<codec::Int64>());
}

TEST_F(Suggestions, PrefixIsOneToTwentyCharacters) {
  for (const char* route : {"suggestUsers", "suggestGroups", "suggestGames"}) {
    // Both ends of the range are tried: 0 and 21 characters are refused, and 20 is accepted
    // although it matches nothing.
    EXPECT_EQ(post(route, codec::Record().add("prefix", "")).status, 400) << route;
    EXPECT_EQ(post(route, codec::Record().add("prefix", std::string(21, 'a'))).status, 400) << route;
    EXPECT_EQ(post(route, codec::Record().add("prefix", std::string(20, 'a'))).status, 200) << route;
    // "orb" would be a valid prefix, so what is refused is the bare string in place of a record.
    EXPECT_EQ(post(route, "orb").status, 400) << route << ": the prefix travels in its record";
  }
}

}  // namespace
}  // namespace kova::testing
