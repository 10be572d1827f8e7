/*
 * Reads and writes the shop's tables in SQL, one function for each step of a sale. Reads that
 * return an item with another row go through select_items, which puts the item's columns first, so
 * the other row is read from offset kShopItemsTable.width(). Updates that can be refused carry
 * their condition in the WHERE clause, and db.changes(), read straight after the run, tells
 * whether a row matched. The steps do not call each other, apart from equip calling unequip, and
 * no transaction is opened here, so a caller that needs several steps to hold together must group
 * them itself.
 */
#include "store/shop.h"

namespace kova::store {
namespace {

// Items, and the rows of another table joined to them (`from` names the item i), with names and
// descriptions in the language bound to ?9 where the catalogue has them; a query that binds no
// language reads them as stored (English). The other table's columns follow the item's.
std::string select_items(std::string_view other_columns, std::string_view from) {
  // The LEFT JOIN keeps items that have no text in the wanted language; an inner join would drop
  // them. Number 9 stays clear of the ?1 and ?2 that callers use in the WHERE clause they append,
  // and the trailing space separates that clause.
  return "SELECT " + kShopItemsTable.list("i", "t") + std::string(other_columns) + " FROM " + std::string(from) +
         " LEFT JOIN shop_item_texts t ON t.item = i.id AND t.language = ?9 ";
}

InventoryRow read_inventory(const Query& q) {
  // The item fills columns 0 to 10, so the inventory's quantity is column 11. This holds only for
  // queries that list kInventoryTable right after the items.
  auto row = kInventoryTable.read(q, kShopItemsTable.width());
  row.item = kShopItemsTable.read(q);
  return row;
}

}  // namespace

void insert_shop_item(Database& db, const ShopItemRow& item) {
  // Static, so the text is built on the first call only and the pointer from c_str() stays valid.
  static const std::string sql = kShopItemsTable.insert();
  auto q = db.query(sql.c_str());
  kShopItemsTable.bind(q, item).run();
}

void insert_shop_item_text(Database& db, int64_t item, std::string_view language, std::string_view name,
                           std::string_view description) {
  auto q = db.query("INSERT INTO shop_item_texts (item, language, name, description) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, item).bind(2, language).bind(3, name).bind(4, description).run();
}

std::optional<ShopItemRow> find_shop_item(Database& db, int64_t id) {
  // ?9 is left unbound, which SQLite treats as NULL; no text row equals NULL, so the stored
  // wording is returned.
  static const std::string sql = select_items("", "shop_items i") + "WHERE i.id = ?1";
  return kShopItemsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::vector<ShopItemRow> active_shop_items(Database& db, const std::optional<std::string>& category,
                                          std::string_view language) {
  // A NULL ?1 makes the first half of the OR true and so switches the category filter off.
  // Ordering by id after price keeps items of equal price in a fixed order.
  static const std::string sql = select_items("", "shop_items i") +
                                 "WHERE i.active = 1 AND (?1 IS NULL OR i.category = ?1) ORDER BY i.price, i.id";
  auto q = db.query(sql.c_str());
  q.bind(1, category).bind(9, language);
  return kShopItemsTable.read_all(q);
}

bool take_stock(Database& db, int64_t item, int64_t quantity) {
  // Check and subtraction are one statement, so no other write can come between them. With stock
  // 3, taking 2 leaves 1, and taking 2 again matches no row. A NULL stock means no limit: NULL
  // minus a quantity is still NULL, and the row counts as changed.
  auto q = db.query("UPDATE shop_items SET stock = stock - ?2 WHERE id = ?1 AND (stock IS NULL OR stock >= ?2)");
  q.bind(1, item).bind(2, quantity).run();
  // False also covers an unknown item, since no row matches then either.
  return db.changes() == 1;
}

int64_t quellum_balance(Database& db, int64_t user) {
  auto q = db.query("SELECT balance FROM quellum_balances WHERE user = ?1");
  q.bind(1, user);
  // A user who was never credited has no row and reads as 0.
  return q.step() ? q.integer(0) : 0;
}

void credit_quellum(Database& db, int64_t user, int64_t amount) {
  // The first credit creates the row, later ones add to it: a balance of 30 credited with 20
  // becomes 50. Here balance is the stored value and excluded.balance the new amount.
  auto q = db.query(
      "INSERT INTO quellum_balances (user, balance) VALUES (?1, ?2)"
      " ON CONFLICT (user) DO UPDATE SET balance = balance + excluded.balance");
  q.bind(1, user).bind(2, amount).run();
}

bool debit_quellum(Database& db, int64_t user, int64_t amount) {
  // The balance test sits in the UPDATE, so a debit cannot take the balance below zero on an
  // outdated reading. A user without a row gets false.
  auto q = db.query("UPDATE quellum_balances SET balance = balance - ?2 WHERE user = ?1 AND balance >= ?2");
  q.bind(1, user).bind(2, amount).run();
  return db.changes() == 1;
}

// The purchase names its item in the column item, bound first.
void insert_purchase(Database& db, int64_t id, int64_t user, int64_t item, int64_t quantity, int64_t spent,
                     int64_t created) {
  static const std::string sql = kShopPurchasesTable.insert({"item"});
  auto q = db.query(sql.c_str());
  q.bind(1, item);
  // The empty item in the record is never written, as kShopPurchasesTable has no column for it;
  // the record's own columns start at ?2.
  kShopPurchasesTable.bind(q, PurchaseRow{id, user, {}, quantity, spent, created}, 2).run();
}

std::vector<PurchaseRow> purchases_of(Database& db, int64_t user, std::string_view language) {
  // The id settles the order of purchases made at the same time. The item join is an inner one, so
  // a purchase shows only while its item row exists.
  static const std::string sql =
      select_items(", " + kShopPurchasesTable.list("p"), "shop_purchases p JOIN shop_items i ON i.id = p.item") +
      "WHERE p.user = ?1 ORDER BY p.created DESC, p.id DESC";
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(9, language);
  return q.rows([](const Query& row) {
    auto purchase = kShopPurchasesTable.read(row, kShopItemsTable.width());
    purchase.item = kShopItemsTable.read(row);
    return purchase;
  });
}

void add_to_inventory(Database& db, int64_t user, int64_t item, int64_t quantity, std::string_view origin,
                      int64_t created) {
  // When the user already holds the item only the quantity grows: 2 held and 3 added make 5.
  // Origin, equipped and created keep the values of the first time, so a worn item stays on.
  static const std::string sql = kInventoryTable.insert(
      {"user", "item"}, " ON CONFLICT (user, item) DO UPDATE SET quantity = quantity + excluded.quantity");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, item);
  kInventoryTable.bind(q, InventoryRow{{}, quantity, std::string(origin), false, created}, 3).run();
}

std::optional<InventoryRow> inventory_item(Database& db, int64_t user, int64_t item) {
  static const std::string sql =
      select_items(", " + kInventoryTable.list("v"), "inventory v JOIN shop_items i ON i.id = v.item") +
      "WHERE v.user = ?1 AND v.item = ?2";
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, item);
  if (!q.step()) return std::nullopt;
  return read_inventory(q);
}

std::vector<InventoryRow> inventory_of(Database& db, int64_t user, std::string_view language) {
  static const std::string sql =
      select_items(", " + kInventoryTable.list("v"), "inventory v JOIN shop_items i ON i.id = v.item") +
      "WHERE v.user = ?1 ORDER BY v.created DESC, i.id";
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(9, language);
  return q.rows(read_inventory);
}

void equip(Database& db, int64_t user, int64_t item, const std::string& slot) {
  // The old item must come off first. In the other order, unequip would also clear the item just
  // put on, because it takes off everything equipped in the slot.
  unequip(db, user, slot);
  auto q = db.query("UPDATE inventory SET equipped = 1 WHERE user = ?1 AND item = ?2");
  q.bind(1, user).bind(2, item).run();
}

bool unequip(Database& db, int64_t user, std::string_view slot) {
  // The slot is a property of the shop item, not of the inventory row, hence the subquery. Items
  // whose slot is NULL never match.
  auto q = db.query(
      "UPDATE inventory SET equipped = 0 WHERE user = ?1 AND equipped = 1"
      " AND item IN (SELECT id FROM shop_items WHERE slot = ?2)");
  q.bind(1, user).bind(2, slot).run();
  return db.changes() > 0;
}

void insert_checkout(Database& db, std::string_view token_hash, const CheckoutRow& checkout) {
  static const std::string sql = kCheckoutsTable.insert({"token_hash"});
  auto q = db.query(sql.c_str());
  // Bound as a blob here and in both lookups below: SQLite never treats a blob and a text as
  // equal, so mixing the two would miss the row.
  q.bind_blob(1, token_hash);
  kCheckoutsTable.bind(q, checkout, 2).run();
}

std::optional<CheckoutRow> find_checkout(Database& db, std::string_view token_hash) {
  static const std::string sql = kCheckoutsTable.select("WHERE token_hash = ?1");
  return kCheckoutsTable.read_first(db.query(sql.c_str()).bind_blob(1, token_hash));
}

bool complete_checkout(Database& db, std::string_view token_hash, int64_t now) {
  // Only the first call finds completed still NULL and gets true. A repeated call changes nothing
  // and keeps the first time; an unknown token also gives false.
  auto q = db.query("UPDATE checkouts SET completed = ?2 WHERE token_hash = ?1 AND completed IS NULL");
  q.bind_blob(1, token_hash).bind(2, now).run();
  return db.changes() == 1;
}

std::optional<SubscriptionRow> find_subscription(Database& db, int64_t user) {
  static const std::string sql = kSubscriptionsTable.select("WHERE user = ?1");
  return kSubscriptionsTable.read_first(db.query(sql.c_str()).bind(1, user));
}

void save_subscription(Database& db, int64_t user, const SubscriptionRow& subscription) {
  static const std::string sql = kSubscriptionsTable.upsert({"user"});
  auto q = db.query(sql.c_str());
  // The user is the key and not part of the record, so it takes ?1 and the record's columns follow
  // from ?2.
  q.bind(1, user);
  kSubscriptionsTable.bind(q, subscription, 2).run();
}

}  // namespace kova::store
