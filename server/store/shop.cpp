#include "store/shop.h"

namespace kova::store {
namespace {

// The name and description in the language bound to ?9 where the catalogue has them, else as
// stored (English); a query that binds no language reads them as stored.
#define ITEM_COLUMNS                                                                                    \
  "i.id, coalesce(t.name, i.name), coalesce(t.description, i.description), i.icon, i.category, i.item_type, " \
  "i.price, i.slot, i.stock, i.active, i.created"
#define ITEM_TEXTS " LEFT JOIN shop_item_texts t ON t.item = i.id AND t.language = ?9"
constexpr int kItemColumns = 11;

ShopItemRow read_item(const Query& q, int first = 0) {
  return ShopItemRow{q.integer(first),           q.text(first + 1),     q.optional_text(first + 2),
                     q.text(first + 3),          q.text(first + 4),     q.text(first + 5),
                     q.integer(first + 6),       q.optional_text(first + 7), q.optional_integer(first + 8),
                     q.integer(first + 9) != 0,  q.integer(first + 10)};
}

InventoryRow read_inventory(const Query& q) {
  return InventoryRow{read_item(q), q.integer(kItemColumns), q.text(kItemColumns + 1),
                      q.integer(kItemColumns + 2) != 0, q.integer(kItemColumns + 3)};
}

}  // namespace

void insert_shop_item(Database& db, const ShopItemRow& i) {
  auto q = db.query(
      "INSERT INTO shop_items (id, name, description, icon, category, item_type, price, slot, stock, active, created)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  q.bind(1, i.id).bind(2, i.name).bind(3, i.description).bind(4, i.icon).bind(5, i.category).bind(6, i.item_type);
  q.bind(7, i.price).bind(8, i.slot).bind(9, i.stock).bind(10, i.active).bind(11, i.created).run();
}

void insert_shop_item_text(Database& db, int64_t item, std::string_view language, std::string_view name,
                           std::string_view description) {
  auto q = db.query("INSERT INTO shop_item_texts (item, language, name, description) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, item).bind(2, language).bind(3, name).bind(4, description).run();
}

std::optional<ShopItemRow> find_shop_item(Database& db, int64_t id) {
  auto q = db.query("SELECT " ITEM_COLUMNS " FROM shop_items i" ITEM_TEXTS " WHERE i.id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_item(q);
}

std::vector<ShopItemRow> active_shop_items(Database& db, const std::optional<std::string>& category,
                                          std::string_view language) {
  auto q = db.query("SELECT " ITEM_COLUMNS " FROM shop_items i" ITEM_TEXTS
                    " WHERE i.active = 1 AND (?1 IS NULL OR i.category = ?1) ORDER BY i.price, i.id");
  q.bind(1, category).bind(9, language);
  return q.rows([](const Query& row) { return read_item(row); });
}

bool take_stock(Database& db, int64_t item, int64_t quantity) {
  auto q = db.query("UPDATE shop_items SET stock = stock - ?2 WHERE id = ?1 AND (stock IS NULL OR stock >= ?2)");
  q.bind(1, item).bind(2, quantity).run();
  return db.changes() == 1;
}

int64_t quellum_balance(Database& db, int64_t user) {
  auto q = db.query("SELECT balance FROM quellum_balances WHERE user = ?1");
  q.bind(1, user);
  return q.step() ? q.integer(0) : 0;
}

void credit_quellum(Database& db, int64_t user, int64_t amount) {
  auto q = db.query(
      "INSERT INTO quellum_balances (user, balance) VALUES (?1, ?2)"
      " ON CONFLICT (user) DO UPDATE SET balance = balance + excluded.balance");
  q.bind(1, user).bind(2, amount).run();
}

bool debit_quellum(Database& db, int64_t user, int64_t amount) {
  auto q = db.query("UPDATE quellum_balances SET balance = balance - ?2 WHERE user = ?1 AND balance >= ?2");
  q.bind(1, user).bind(2, amount).run();
  return db.changes() == 1;
}

void insert_purchase(Database& db, int64_t id, int64_t user, int64_t item, int64_t quantity, int64_t spent,
                     int64_t created) {
  auto q = db.query(
      "INSERT INTO shop_purchases (id, user, item, quantity, quellum_spent, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  q.bind(1, id).bind(2, user).bind(3, item).bind(4, quantity).bind(5, spent).bind(6, created).run();
}

std::vector<PurchaseRow> purchases_of(Database& db, int64_t user, std::string_view language) {
  auto q = db.query("SELECT " ITEM_COLUMNS ", p.id, p.user, p.quantity, p.quellum_spent, p.created"
                    " FROM shop_purchases p JOIN shop_items i ON i.id = p.item" ITEM_TEXTS " WHERE p.user = ?1"
                    " ORDER BY p.created DESC, p.id DESC");
  q.bind(1, user).bind(9, language);
  return q.rows([](const Query& row) {
    return PurchaseRow{row.integer(kItemColumns), row.integer(kItemColumns + 1), read_item(row),
                       row.integer(kItemColumns + 2), row.integer(kItemColumns + 3), row.integer(kItemColumns + 4)};
  });
}

void add_to_inventory(Database& db, int64_t user, int64_t item, int64_t quantity, std::string_view origin,
                      int64_t created) {
  auto q = db.query(
      "INSERT INTO inventory (user, item, quantity, origin, equipped, created) VALUES (?1, ?2, ?3, ?4, 0, ?5)"
      " ON CONFLICT (user, item) DO UPDATE SET quantity = quantity + excluded.quantity");
  q.bind(1, user).bind(2, item).bind(3, quantity).bind(4, origin).bind(5, created).run();
}

std::optional<InventoryRow> inventory_item(Database& db, int64_t user, int64_t item) {
  auto q = db.query("SELECT " ITEM_COLUMNS ", v.quantity, v.origin, v.equipped, v.created"
                    " FROM inventory v JOIN shop_items i ON i.id = v.item" ITEM_TEXTS " WHERE v.user = ?1 AND v.item = ?2");
  q.bind(1, user).bind(2, item);
  if (!q.step()) return std::nullopt;
  return read_inventory(q);
}

std::vector<InventoryRow> inventory_of(Database& db, int64_t user, std::string_view language) {
  auto q = db.query("SELECT " ITEM_COLUMNS ", v.quantity, v.origin, v.equipped, v.created"
                    " FROM inventory v JOIN shop_items i ON i.id = v.item" ITEM_TEXTS " WHERE v.user = ?1"
                    " ORDER BY v.created DESC, i.id");
  q.bind(1, user).bind(9, language);
  return q.rows(read_inventory);
}

void equip(Database& db, int64_t user, int64_t item, const std::string& slot) {
  unequip(db, user, slot);
  auto q = db.query("UPDATE inventory SET equipped = 1 WHERE user = ?1 AND item = ?2");
  q.bind(1, user).bind(2, item).run();
}

bool unequip(Database& db, int64_t user, std::string_view slot) {
  auto q = db.query(
      "UPDATE inventory SET equipped = 0 WHERE user = ?1 AND equipped = 1"
      " AND item IN (SELECT id FROM shop_items WHERE slot = ?2)");
  q.bind(1, user).bind(2, slot).run();
  return db.changes() > 0;
}

void insert_checkout(Database& db, std::string_view token_hash, const CheckoutRow& c) {
  auto q = db.query("INSERT INTO checkouts (token_hash, user, kind, offer, created) VALUES (?1, ?2, ?3, ?4, ?5)");
  q.bind_blob(1, token_hash).bind(2, c.user).bind(3, c.kind).bind(4, c.offer).bind(5, c.created).run();
}

std::optional<CheckoutRow> find_checkout(Database& db, std::string_view token_hash) {
  auto q = db.query("SELECT user, kind, offer, created, completed FROM checkouts WHERE token_hash = ?1");
  q.bind_blob(1, token_hash);
  if (!q.step()) return std::nullopt;
  return CheckoutRow{q.integer(0), q.text(1), q.text(2), q.integer(3), q.optional_integer(4)};
}

bool complete_checkout(Database& db, std::string_view token_hash, int64_t now) {
  auto q = db.query("UPDATE checkouts SET completed = ?2 WHERE token_hash = ?1 AND completed IS NULL");
  q.bind_blob(1, token_hash).bind(2, now).run();
  return db.changes() == 1;
}

std::optional<SubscriptionRow> find_subscription(Database& db, int64_t user) {
  auto q = db.query("SELECT tier, expires, cancel_at_period_end FROM subscriptions WHERE user = ?1");
  q.bind(1, user);
  if (!q.step()) return std::nullopt;
  return SubscriptionRow{q.text(0), q.integer(1), q.integer(2) != 0};
}

void save_subscription(Database& db, int64_t user, const SubscriptionRow& s) {
  auto q = db.query(
      "INSERT INTO subscriptions (user, tier, expires, cancel_at_period_end) VALUES (?1, ?2, ?3, ?4)"
      " ON CONFLICT (user) DO UPDATE SET tier = excluded.tier, expires = excluded.expires,"
      " cancel_at_period_end = excluded.cancel_at_period_end");
  q.bind(1, user).bind(2, s.tier).bind(3, s.expires).bind(4, s.cancel_at_period_end).run();
}

}  // namespace kova::store
