// The games catalogue, achievements, leaderboards, ORBIX matches and the shop come back from the
// database as they were written, in the reader's language where the catalogue has it, also
// through the joins that read an item beside a purchase or an inventory row.
#include <algorithm>

#include "store/matches.h"
#include "store/shop.h"
#include "store_columns_fixture.h"

namespace kova::testing {
namespace {

TEST_F(StoreColumns, Developers) {
  const store::DeveloperRow full{21, "Pixel Forge", "https://forge.test", "forge.png", 3000};
  store::insert_developer(*db, full);
  // Not inserted here: it has to equal the studio that is already in the database when the test
  // starts.
  const store::DeveloperRow listed{kStudio, "Studio", "https://studio.test", std::nullopt, 1};
  const auto found = store::find_developers(*db, {full.id, kStudio});
  // Guards the two index operations below, which also expect the rows in the order found, `full`
  // before the studio.
  ASSERT_EQ(found.size(), 2u);
  expect_whole(store::kDevelopersTable, full, std::optional(found[0]));
  expect_whole(store::kDevelopersTable, listed, std::optional(found[1]));
}

TEST_F(StoreColumns, Games) {
  // The two games are opposites: one fills the optional fields and the other leaves them empty,
  // and their three flags are inverted. A column read into its neighbour's place therefore shows
  // up in at least one of them.
  const store::GameRow hidden{201,         "hidden-game", "Hidden Game",  kStudio,  kStudio, "A secret",
                              "https://h", "icon.png",    "thumb.png",    "bg.png", "wip",   true,
                              false,       true,          3100,           3101};
  const store::GameRow listed{202,          "listed",     "Listed",     kStudio,      std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, "ga",         false,
                              true,         false,        3102,         std::nullopt};
  for (const auto& game : {hidden, listed}) {
    store::insert_game(*db, game);
    expect_whole(store::kGamesTable, game, store::find_game(*db, game.id));
  }
  // The text covers the description alone, so the German row keeps its name.
  store::insert_game_text(*db, listed.id, "de", "Auf Deutsch");
  auto german = listed;
  german.description = "Auf Deutsch";
  expect_whole(store::kGamesTable, german, store::list_games(*db, false, "de"));
  // There is no French text, so the reader gets the description stored with the game itself.
  expect_whole(store::kGamesTable, listed, store::list_games(*db, false, "fr"));
}

// The schema brings ORBIX's achievements and their texts in six languages.
TEST_F(StoreColumns, Achievements) {
  // A copy of what the schema inserts, down to the time. Changing that entry there means changing
  // it here.
  const store::AchievementRow first_win{1, 1, "orbix_first_win", "First Win", "Win your first ORBIX match.", "🏆", 10,
                                        "tin", 1765756800000};
  expect_whole(store::kAchievementsTable, first_win, store::find_achievement_by_key(*db, "orbix_first_win"));
  // Language affects the name and description alone. Key, icon, points and the rest must come back
  // the same.
  auto german = first_win;
  german.name = "Erster Sieg";
  german.description = "Gewinne deine erste ORBIX-Partie.";
  const auto listed = store::list_achievements(*db, 1, "de");
  // The list may hold further achievements of the game, so the one under test is picked by its id.
  // The assertion after it keeps the end iterator from being dereferenced.
  const auto found = std::find_if(listed.begin(), listed.end(), [](const auto& a) { return a.id == 1; });
  ASSERT_NE(found, listed.end());
  expect_whole(store::kAchievementsTable, german, std::optional(*found));
}

TEST_F(StoreColumns, AchievementGrants) {
  // One grant has its optional field set, the other has not. They go to different users, so each
  // user's list holds just the one grant.
  const store::AchievementGrantRow of_game{1, kEmber, 1, 3200};
  const store::AchievementGrantRow of_none{2, kPixel, std::nullopt, 3201};
  for (const auto& grant : {of_game, of_none}) {
    ASSERT_TRUE(store::insert_grant(*db, grant));
    expect_whole(store::kAchievementGrantsTable, grant, store::grants_of(*db, grant.user, std::nullopt));
  }
  // Achievement and user are the same and the time differs, so a later time does not make it a new
  // grant. The repeat is reported by the return value and not as an error.
  EXPECT_FALSE(store::insert_grant(*db, {1, kEmber, 1, 3299})) << "a grant is given once";
}

// The schema brings Pellom's board.
TEST_F(StoreColumns, LeaderboardsAndScores) {
  // Also copied from the schema. The three lists describe one column of the board: its title, its
  // type and its sort order.
  const store::LeaderboardRow pellom{1,       2, 0, 0, "Pellom", {"Score"}, {"number"}, {"desc"}, true, 1765756800000,
                                     1765756800000};
  expect_whole(store::kLeaderboardsTable, pellom, store::find_leaderboard(*db, 1));
  // The second value contains quotes and a comma, so storing the list by simply joining it with
  // commas would bring back three values instead of two.
  const store::ScoreRow score{211, 1, 2, kEmber, {"1200", "with \"quotes\", commas"}, 3300, 3301};
  store::insert_score(*db, score);
  // The range is as narrow as the row's own two times.
  expect_whole(store::kScoresTable, score, store::scores_between(*db, 1, 3300, 3301));
}

TEST_F(StoreColumns, OrbixMatches) {
  // Each optional field that is set in one match is empty in the other, and the two players swap
  // places, so mixed-up player columns are noticed as well.
  const store::OrbixMatchRow won{221, kEmber, kPixel, "XOX-O-X--1", 7, std::nullopt, kEmber, true, "hard", 3400, 3401,
                                 3402};
  const store::OrbixMatchRow fresh{222,          kPixel,       kEmber, "----------", 1,           kPixel,
                                   std::nullopt, false,        std::nullopt, 3403,   std::nullopt, std::nullopt};
  for (const auto& match : {won, fresh}) {
    store::insert_match(*db, match);
    expect_whole(store::kOrbixMatchesTable, match, store::find_match(*db, match.id));
  }
}

TEST_F(StoreColumns, MatchProposals) {
  // Match 221 is not inserted in this test; the proposal merely has to keep the number.
  const store::MatchProposalRow accepted{231, kEmber, kPixel, 1, "accepted", 221, 3500, 3501};
  const store::MatchProposalRow pending{232, kPixel, kEmber, 1, "pending", std::nullopt, 3502, std::nullopt};
  for (const auto& proposal : {accepted, pending}) {
    store::insert_proposal(*db, proposal);
    expect_whole(store::kMatchProposalsTable, proposal, store::find_proposal(*db, proposal.id));
  }
  // The accepted proposal differs in status and also went the other way, from kEmber to kPixel, so
  // the pending one is what kEmber has waiting.
  expect_whole(store::kMatchProposalsTable, pending, store::pending_proposals_of(*db, kEmber, 1));
}

// Puts two items in the shop before each test: `frame` is active with its optional fields filled,
// `retired` is inactive with them empty. Purchases and inventory rows below refer to `frame`.
class ShopColumns : public StoreColumns {
 protected:
  const store::ShopItemRow frame{301, "Gold Frame", "Shines", "frame.png", "cosmetic", "frame", 250, "frame", 3, true,
                                 3600};
  const store::ShopItemRow retired{302,  "Old Boost",  std::nullopt, "boost.png", "booster", "xp_boost",
                                   0,    std::nullopt, std::nullopt, false,       3601};

  void SetUp() override {
    StoreColumns::SetUp();
    store::insert_shop_item(*db, frame);
    store::insert_shop_item(*db, retired);
  }
};

TEST_F(ShopColumns, Items) {
  for (const auto& item : {frame, retired}) expect_whole(store::kShopItemsTable, item, store::find_shop_item(*db, item.id));
  // Shop texts translate the name as well as the description, unlike the text of a game.
  store::insert_shop_item_text(*db, frame.id, "de", "Goldrahmen", "Glänzt");
  auto german = frame;
  german.name = "Goldrahmen";
  german.description = "Glänzt";
  expect_whole(store::kShopItemsTable, german, store::active_shop_items(*db, std::nullopt, "de"));
}

TEST_F(ShopColumns, Purchases) {
  store::insert_purchase(*db, 311, kEmber, frame.id, 2, 500, 3700);
  // The insert takes just the item's id, while the row that is read holds the whole item, so this
  // checks the join. 500 is two pieces at 250 each.
  const store::PurchaseRow purchase{311, kEmber, frame, 2, 500, 3700};
  expect_whole(store::kShopPurchasesTable, purchase, store::purchases_of(*db, kEmber, "en"));
}

TEST_F(ShopColumns, Inventory) {
  store::add_to_inventory(*db, kEmber, frame.id, 1, "gift", 3800);
  // Adding an item that is already held raises its quantity, 1 + 2 = 3, and keeps the source and
  // time of the first addition, "gift" and 3800. That is why `held` shows nothing of this call but
  // the sum.
  store::add_to_inventory(*db, kEmber, frame.id, 2, "purchase", 3801);
  store::equip(*db, kEmber, frame.id, "frame");
  const store::InventoryRow held{frame, 3, "gift", true, 3800};
  // The same row is read singly and as part of the list, two queries that must agree.
  expect_whole(store::kInventoryTable, held, store::inventory_item(*db, kEmber, frame.id));
  expect_whole(store::kInventoryTable, held, store::inventory_of(*db, kEmber, "en"));
}

TEST_F(ShopColumns, Checkouts) {
  const store::CheckoutRow completed{kEmber, "plus", "yearly", 3900, 3901};
  const store::CheckoutRow open{kPixel, "quellum", "pack1", 3902, std::nullopt};
  // The length is given because a string built from the bare literal would end at its leading zero
  // byte, and the digest has to be stored as raw bytes. "open" is wrapped in std::string so that
  // both pairs have one type, which the braced list needs.
  for (const auto& [digest, checkout] :
       {std::pair{std::string("\x00\x02", 2), completed}, std::pair{std::string("open"), open}}) {
    store::insert_checkout(*db, digest, checkout);
    expect_whole(store::kCheckoutsTable, checkout, store::find_checkout(*db, digest));
  }
}

// A second membership replaces the first whole.
TEST_F(ShopColumns, Subscriptions) {
  store::save_subscription(*db, kEmber, {"pro", 4000, true});
  // Each of the three fields differs from the first save, so a value left over from it would be
  // noticed.
  const store::SubscriptionRow renewed{"plus", 4100, false};
  store::save_subscription(*db, kEmber, renewed);
  expect_whole(store::kSubscriptionsTable, renewed, store::find_subscription(*db, kEmber));
}

}  // namespace
}  // namespace kova::testing
