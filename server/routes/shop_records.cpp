/*
 * Turns shop rows into client records and formats times as text. Purchases and inventory entries
 * embed the full item record, so a change to it shows up in both.
 */
#include "routes/shop_records.h"

#include <ctime>

namespace kova::routes {

using codec::Record;
using codec::Value;

std::string date_time_text(int64_t milliseconds) {
  // Whole seconds go through the calendar conversion and the remainder is appended as three
  // digits: 1500 gives "1970-01-01T00:00:01.500Z".
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char with_ms[40];
  std::snprintf(with_ms, sizeof with_ms, "%s.%03dZ", text, static_cast<int>(milliseconds % 1000));
  return with_ms;
}

Value shop_item_record(const store::ShopItemRow& i) {
  Record r;
  r.add("id", Value::id(i.id));
  r.add("name", i.name);
  if (i.description) r.add("description", *i.description);
  r.add("icon", i.icon);
  r.add("category", i.category);
  r.add("itemType", i.item_type);
  r.add("price", Value::number(static_cast<double>(i.price)));
  // Always sent, as an empty record when the item has no slot.
  Record data;
  if (i.slot) data.add("slot", *i.slot);
  r.add("data", std::move(data));
  // A stock of 0 is still sent; the key is missing only when the row has no stock value.
  if (i.stock) r.add("stock", Value::number(static_cast<double>(*i.stock)));
  r.add("active", i.active);
  return r;
}

Value purchase_record(const store::PurchaseRow& p) {
  return Record()
      .add("id", Value::id(p.id))
      .add("item", shop_item_record(p.item))
      .add("quantity", Value::number(static_cast<double>(p.quantity)))
      .add("quellumSpent", Value::number(static_cast<double>(p.quellum_spent)))
      .add("created", date_time_text(p.created));
}

Value inventory_record(const store::InventoryRow& v) {
  Record r;
  r.add("itemId", Value::id(v.item.id));
  r.add("item", shop_item_record(v.item));
  r.add("quantity", Value::number(static_cast<double>(v.quantity)));
  r.add("origin", v.origin);
  r.add("equipped", v.equipped);
  if (v.item.slot) r.add("slot", *v.item.slot);
  r.add("created", codec::Date{v.created});
  return r;
}

}  // namespace kova::routes
