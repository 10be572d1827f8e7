/*
 * Stocks the demo shop and gives the demo users their currency and first belongings. add_demo_shop
 * stores the items while noting each new id under its English name; that map then links the
 * translations and nova's belongings to the right rows. Items therefore come first, and renaming
 * one means changing each place that looks it up by name.
 */
#include "seed/demo_shop.h"

#include <array>
#include <optional>

#include "seed/demo_translations.h"
#include "store/shop.h"

namespace kova::seed {
namespace {

// A 64-bit type is needed: 60 days are 5,184,000,000 ms, more than a 32-bit integer holds.
constexpr int64_t kDay = 24LL * 60 * 60 * 1000;

// nullptr and -1 are markers of this table only; they leave the stored row's field unset. A stock
// of 0 would be stored as a real zero.
struct DemoItem {
  const char* name;
  const char* description;
  const char* icon;
  const char* category;
  const char* item_type;
  int64_t price;
  const char* slot;  // nullptr: not worn
  int64_t stock;     // -1: unlimited
};

constexpr std::array<DemoItem, 14> kItems = {{
    {"Aurora Frame", "A shimmering green-violet frame around your profile picture.", "🌌", "cosmetic", "profile_frame", 400, "frame", -1},
    {"Ember Frame", "Glowing coals around your profile picture.", "🔥", "cosmetic", "profile_frame", 250, "frame", -1},
    {"Nebula Name Colour", "Your name in a violet nebula gradient.", "🟣", "cosmetic", "name_color", 300, "name_color", -1},
    {"Gold Name Colour", "Your name in polished gold.", "🟡", "cosmetic", "name_color", 600, "name_color", -1},
    {"Stargazer Badge", "For those who look up.", "🔭", "cosmetic", "badge", 150, "badge", -1},
    {"Founders' Comet Badge", "Only fifty were ever made.", "☄️", "cosmetic", "badge", 900, "badge", 50},
    {"ORBIX Obsidian Board", "A polished black board for ORBIX matches.", "⬛", "game_item", "orbix_board", 350, "orbix_board", -1},
    {"ORBIX Crystal Pieces", "Translucent pieces that catch the light.", "💎", "game_item", "orbix_pieces", 500, "orbix_pieces", -1},
    {"Extra Save Slot", "One more save slot in every game that keeps saves.", "💾", "game_item", "save_slot", 200, nullptr, -1},
    {"Double Points (1 hour)", "Earn twice the points for an hour.", "⚡", "booster", "points_boost", 80, nullptr, -1},
    {"Double Points (24 hours)", "Earn twice the points for a day.", "🌩️", "booster", "points_boost", 600, nullptr, -1},
    {"Streak Shield", "Keeps your daily streak through one missed day.", "🛡️", "booster", "streak_shield", 150, nullptr, -1},
    {"Meteor Shower Boost", "Triple points for an hour. Limited run.", "🌠", "booster", "points_boost", 1000, nullptr, 5},
    {"Retired Pixel Frame", "No longer sold.", "🟩", "cosmetic", "profile_frame", 100, "frame", -1},
}};

// sable's zero is listed for completeness and leads to no credit call.
constexpr std::array<std::pair<const char*, int64_t>, 6> kBalances = {{
    {"nova", 2400}, {"pixel", 40}, {"rune", 5200}, {"juno", 300}, {"ember", 120}, {"sable", 0},
}};

}  // namespace

void add_demo_shop(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  std::map<std::string, int64_t> items;
  for (const auto& demo : kItems) {
    store::ShopItemRow row;
    row.id = ctx.new_id();
    row.name = demo.name;
    row.description = demo.description;
    row.icon = demo.icon;
    row.category = demo.category;
    row.item_type = demo.item_type;
    row.price = demo.price;
    if (demo.slot) row.slot = demo.slot;
    if (demo.stock >= 0) row.stock = demo.stock;
    // Compares the text, not the pointers. This one item stays inactive yet is still stored, so
    // that nova can own it below.
    row.active = std::string_view(demo.name) != "Retired Pixel Frame";
    row.created = now - 60 * kDay;
    store::insert_shop_item(ctx.db, row);
    // Names must be unique, since a second item of the same name would replace the first one's id.
    items[demo.name] = row.id;
  }
  // Needs the full map: each translated name is looked up in it, and an unknown one throws.
  add_demo_shop_texts(ctx, items);
  for (const auto& [username, balance] : kBalances) {
    if (balance > 0) store::credit_quellum(ctx.db, users.at(username), balance);
  }
  const auto nova = users.at("nova");
  // The price repeats the badge's 150 from kItems, and purchase and inventory share one date.
  store::insert_purchase(ctx.db, ctx.new_id(), nova, items.at("Stargazer Badge"), 1, 150, now - 12 * kDay);
  store::add_to_inventory(ctx.db, nova, items.at("Stargazer Badge"), 1, "purchase", now - 12 * kDay);
  // The slot has to be the one the item is listed with, here "badge", and nova gets the item
  // before wearing it.
  store::equip(ctx.db, nova, items.at("Stargazer Badge"), "badge");
  // A gift, so it goes into the inventory without a purchase row.
  store::add_to_inventory(ctx.db, nova, items.at("Retired Pixel Frame"), 1, "gift", now - 40 * kDay);
}

}  // namespace kova::seed
