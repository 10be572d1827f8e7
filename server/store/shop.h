#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// The shop's tables: items for sale, each user's currency balance, purchases, inventory with the
// equipped items, checkouts at the (local) payment provider and memberships.
namespace kova::store {

struct ShopItemRow {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> description;
  std::string icon;
  std::string category;  // "cosmetic", "game_item" or "booster"
  std::string item_type;
  int64_t price = 0;
  // The equipment slot of a cosmetic ("frame", "name_color", "badge"); none for the rest.
  std::optional<std::string> slot;
  std::optional<int64_t> stock;
  bool active = true;
  int64_t created = 0;

  bool operator==(const ShopItemRow&) const = default;
};

// Names and descriptions in other languages are rows of shop_item_texts.
inline constexpr Table kShopItemsTable{
    "shop_items",
    column<&ShopItemRow::id>("id"),
    translated<&ShopItemRow::name>("name"),
    translated<&ShopItemRow::description>("description"),
    column<&ShopItemRow::icon>("icon"),
    column<&ShopItemRow::category>("category"),
    column<&ShopItemRow::item_type>("item_type"),
    column<&ShopItemRow::price>("price"),
    column<&ShopItemRow::slot>("slot"),
    column<&ShopItemRow::stock>("stock"),
    column<&ShopItemRow::active>("active"),
    column<&ShopItemRow::created>("created"),
};

struct PurchaseRow {
  int64_t id = 0;
  int64_t user = 0;
  ShopItemRow item;
  int64_t quantity = 0;
  int64_t quellum_spent = 0;
  int64_t created = 0;

  bool operator==(const PurchaseRow&) const = default;
};

// The item is read from shop_items beside the purchase; the purchase names it by the column item.
inline constexpr Table kShopPurchasesTable{
    "shop_purchases",
    column<&PurchaseRow::id>("id"),
    column<&PurchaseRow::user>("user"),
    column<&PurchaseRow::quantity>("quantity"),
    column<&PurchaseRow::quellum_spent>("quellum_spent"),
    column<&PurchaseRow::created>("created"),
};

struct InventoryRow {
  ShopItemRow item;
  int64_t quantity = 0;
  std::string origin;  // "purchase" or "gift"
  bool equipped = false;
  int64_t created = 0;

  bool operator==(const InventoryRow&) const = default;
};

// Keyed by user and item, kept apart from the record; the item is read from shop_items beside it.
inline constexpr Table kInventoryTable{
    "inventory",
    column<&InventoryRow::quantity>("quantity"),
    column<&InventoryRow::origin>("origin"),
    column<&InventoryRow::equipped>("equipped"),
    column<&InventoryRow::created>("created"),
};

struct CheckoutRow {
  int64_t user = 0;
  std::string kind;  // "quellum" or "plus"
  std::string offer;  // the pack ("pack1"…) or the interval ("monthly", "yearly")
  int64_t created = 0;
  std::optional<int64_t> completed;

  bool operator==(const CheckoutRow&) const = default;
};

// Keyed by token_hash, kept apart from the record.
inline constexpr Table kCheckoutsTable{
    "checkouts",
    column<&CheckoutRow::user>("user"),
    column<&CheckoutRow::kind>("kind"),
    column<&CheckoutRow::offer>("offer"),
    column<&CheckoutRow::created>("created"),
    column<&CheckoutRow::completed>("completed"),
};

struct SubscriptionRow {
  std::string tier;
  int64_t expires = 0;
  bool cancel_at_period_end = false;

  bool operator==(const SubscriptionRow&) const = default;
};

// Keyed by user, kept apart from the record.
inline constexpr Table kSubscriptionsTable{
    "subscriptions",
    column<&SubscriptionRow::tier>("tier"),
    column<&SubscriptionRow::expires>("expires"),
    column<&SubscriptionRow::cancel_at_period_end>("cancel_at_period_end"),
};

void insert_shop_item(Database& db, const ShopItemRow& item);
// The item's name and description in another language than the stored one.
void insert_shop_item_text(Database& db, int64_t item, std::string_view language, std::string_view name,
                           std::string_view description);
std::optional<ShopItemRow> find_shop_item(Database& db, int64_t id);
// Active items, by category when one is given, cheapest first. Where a function takes a language,
// names and descriptions are in it when the catalogue has them, else as stored (English).
std::vector<ShopItemRow> active_shop_items(Database& db, const std::optional<std::string>& category,
                                          std::string_view language);
// Takes quantity from a limited stock; false when not that many are left.
bool take_stock(Database& db, int64_t item, int64_t quantity);

int64_t quellum_balance(Database& db, int64_t user);
void credit_quellum(Database& db, int64_t user, int64_t amount);
// Takes the amount when the balance covers it; false, and nothing taken, when it does not.
bool debit_quellum(Database& db, int64_t user, int64_t amount);

void insert_purchase(Database& db, int64_t id, int64_t user, int64_t item, int64_t quantity, int64_t spent,
                     int64_t created);
// The user's purchases, newest first.
std::vector<PurchaseRow> purchases_of(Database& db, int64_t user, std::string_view language);

void add_to_inventory(Database& db, int64_t user, int64_t item, int64_t quantity, std::string_view origin,
                      int64_t created);
std::optional<InventoryRow> inventory_item(Database& db, int64_t user, int64_t item);
std::vector<InventoryRow> inventory_of(Database& db, int64_t user, std::string_view language);
// Equips the item in its slot, taking off whatever the slot held.
void equip(Database& db, int64_t user, int64_t item, const std::string& slot);
// Takes off what the slot holds; false when it held nothing.
bool unequip(Database& db, int64_t user, std::string_view slot);

void insert_checkout(Database& db, std::string_view token_hash, const CheckoutRow& checkout);
std::optional<CheckoutRow> find_checkout(Database& db, std::string_view token_hash);
// Marks the checkout completed; false when it already was (the caller credits only on true).
bool complete_checkout(Database& db, std::string_view token_hash, int64_t now);

std::optional<SubscriptionRow> find_subscription(Database& db, int64_t user);
void save_subscription(Database& db, int64_t user, const SubscriptionRow& subscription);

}  // namespace kova::store
