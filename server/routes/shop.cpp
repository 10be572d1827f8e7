// The shop: items bought with the platform currency, the currency packs and the membership sold
// through checkouts at the payment provider (here the local checkout page), and the inventory.
#include <algorithm>
#include <array>

#include "auth/secrets.h"
#include "routes/caller_language.h"
#include "routes/checkout_page.h"
#include "routes/fields.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "routes/shop_offers.h"
#include "routes/shop_records.h"
#include "store/shop.h"

namespace kova::routes {
namespace {

using codec::Record;
using codec::Value;

// The most units one purchase may ask for.
constexpr int64_t kMaxQuantity = 99;
constexpr std::array<std::string_view, 3> kCategories = {"cosmetic", "game_item", "booster"};
constexpr size_t kMaxSlot = 30;

RouteReply list_shop_items(Context& ctx, const RouteCall& call) {
  const auto category = Fields(call.request).optional_text("category", 1, 20);
  // An unknown category is refused instead of being answered with an empty list.
  if (category && std::find(kCategories.begin(), kCategories.end(), *category) == kCategories.end()) fail(400);
  codec::List items;
  for (const auto& item : store::active_shop_items(ctx.db, category, caller_language(call.http))) {
    items.push_back(shop_item_record(item));
  }
  return {std::move(items), {}};
}

// The price of the whole quantity is taken and the purchase written in one transaction: a short
// balance, a missing item or an empty stock leaves everything as it was.
RouteReply purchase_shop_item(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto item_id = fields.id("itemId");
  // A request without a quantity buys one.
  const auto quantity = fields.optional_integer("quantity", 1, kMaxQuantity).value_or(1);
  // Each fail below throws, which leaves the function before the commit. That is what gives back
  // stock already taken when the debit is then refused.
  store::Transaction tx(ctx.db);
  const auto item = store::find_shop_item(ctx.db, item_id);
  // An item withdrawn from sale is answered like one that does not exist.
  if (!item || !item->active) fail(404);
  // Items with a slot are owned at most once. Asking for 2, or for 1 when it is already in the
  // inventory, ends here with the same text; items without a slot can be bought repeatedly.
  if (item->slot && (quantity != 1 || store::inventory_item(ctx.db, call.user(), item->id))) {
    fail(400, "Already owned");
  }
  if (!store::take_stock(ctx.db, item->id, quantity)) fail(400, "Out of stock");
  // With a price of 250 and a quantity of 3 the cost is 750. This total is stored with the
  // purchase, so the history shows what was paid even if the price changes later.
  const auto cost = item->price * quantity;
  // Keep the reason text: status_title has no case for 402 and would fall back to its default
  // title.
  if (!store::debit_quellum(ctx.db, call.user(), cost)) fail(402, "Not enough Quellum");
  const auto purchase_id = ctx.new_id();
  store::insert_purchase(ctx.db, purchase_id, call.user(), item->id, quantity, cost, ctx.now());
  store::add_to_inventory(ctx.db, call.user(), item->id, quantity, "purchase", ctx.now());
  // Read after the debit and before the commit, so newBalance already reflects this purchase.
  const auto balance = store::quellum_balance(ctx.db, call.user());
  tx.commit();
  return {Record().add("success", true).add("newBalance", Value::id(balance)).add("purchaseId", Value::id(purchase_id)),
          {}};
}

RouteReply get_quellum_balance(Context& ctx, const RouteCall& call) {
  return {Record().add("balance", Value::id(store::quellum_balance(ctx.db, call.user()))), {}};
}

Value pack_record(const QuellumPack& pack) {
  Record r;
  r.add("id", std::string(pack.id));
  r.add("name", std::string(pack.name));
  r.add("baseAmount", Value::number(static_cast<double>(pack.base_amount)));
  r.add("bonusAmount", Value::number(static_cast<double>(pack.bonus_amount)));
  r.add("quellumAmount", Value::number(static_cast<double>(pack.quellum_amount())));
  r.add("price", Value::number(pack.price));
  r.add("currency", std::string(kOfferCurrency));
  if (pack.original_price) r.add("originalPrice", Value::number(*pack.original_price));
  // A pack is on sale exactly when it has an original price: pack4, at 19.99 instead of 24.99,
  // sends both originalPrice and onSale true.
  r.add("onSale", pack.original_price.has_value());
  return r;
}

RouteReply get_quellum_prices(Context&, const RouteCall&) {
  codec::List packs;
  for (const auto& pack : quellum_packs()) packs.push_back(pack_record(pack));
  return {Record().add("packs", std::move(packs)), {}};
}

// A checkout at the provider: its address carries a secret token, kept here only as a digest.
RouteReply start_checkout(Context& ctx, const RouteCall& call, std::string kind, std::string offer) {
  // The caller receives the token twice, inside checkoutUrl and after the prefix in sessionId. As
  // the row holds only the digest, a lost token cannot be read back from it, and finding the
  // checkout again means digesting the token first.
  const auto token = auth::new_session_id();
  store::insert_checkout(ctx.db, auth::digest(token), {call.user(), std::move(kind), std::move(offer), ctx.now(), {}});
  return {Record().add("checkoutUrl", checkout_path(token)).add("sessionId", "cs_local_" + token), {}};
}

RouteReply create_quellum_checkout(Context& ctx, const RouteCall& call) {
  const auto pack = Fields(call.request).text("pack", 1, 10);
  // Checked before anything is written, so a checkout row of this kind starts out naming a pack
  // that exists.
  if (!find_pack(pack)) fail(400);
  return start_checkout(ctx, call, "quellum", pack);
}

RouteReply create_kova_plus_checkout(Context& ctx, const RouteCall& call) {
  const auto interval = Fields(call.request).text("interval", 1, 10);
  if (!find_plan(interval)) fail(400);
  // For "plus" the offer is the plan's interval, where for "quellum" it is the pack id; the kind
  // tells which of the two to look up.
  return start_checkout(ctx, call, "plus", interval);
}

RouteReply get_subscription_status(Context& ctx, const RouteCall& call) {
  const auto subscription = store::find_subscription(ctx.db, call.user());
  Record r;
  // A lapsed subscription reads the same as none, and the end moment itself counts as lapsed: with
  // expires equal to now the tier is "free". No expires key is sent in that case.
  if (!subscription || subscription->expires <= ctx.now()) {
    r.add("tier", "free").add("cancelAtPeriodEnd", false);
    return {std::move(r), {}};
  }
  r.add("tier", subscription->tier);
  r.add("expires", date_time_text(subscription->expires));
  // A subscription set to cancel still reports its paid tier until it expires.
  r.add("cancelAtPeriodEnd", subscription->cancel_at_period_end);
  return {std::move(r), {}};
}

RouteReply get_my_purchases(Context& ctx, const RouteCall& call) {
  codec::List purchases;
  for (const auto& purchase : store::purchases_of(ctx.db, call.user(), caller_language(call.http))) {
    purchases.push_back(purchase_record(purchase));
  }
  return {std::move(purchases), {}};
}

RouteReply get_my_inventory(Context& ctx, const RouteCall& call) {
  codec::List entries;
  for (const auto& entry : store::inventory_of(ctx.db, call.user(), caller_language(call.http))) {
    entries.push_back(inventory_record(entry));
  }
  return {std::move(entries), {}};
}

// What the user wears, slot by slot.
Value equipped_record(Context& ctx, int64_t user) {
  Record equipped;
  // Only ids and slots are used from the entries, so the caller's language plays no part.
  for (const auto& entry : store::inventory_of(ctx.db, user, kStoredLanguage)) {
    // Each slot name becomes a key holding the id of the item worn there; slots with nothing in
    // them have no key.
    if (entry.equipped && entry.item.slot) equipped.add(*entry.item.slot, Value::id(entry.item.id));
  }
  return Record().add("equipped", std::move(equipped));
}

RouteReply equip_item(Context& ctx, const RouteCall& call) {
  const auto item_id = Fields(call.request).id("itemId");
  // Keeps the ownership check and the change together in one transaction.
  store::Transaction tx(ctx.db);
  const auto owned = store::inventory_item(ctx.db, call.user(), item_id);
  // Covers items that exist in the shop but are not in the caller's inventory.
  if (!owned) fail(404);
  if (!owned->item.slot) fail(400, "This item cannot be equipped");
  store::equip(ctx.db, call.user(), item_id, *owned->item.slot);
  tx.commit();
  // Read after the commit, and covers the whole outfit, so the client can replace its state
  // instead of patching one slot.
  return {equipped_record(ctx, call.user()), {}};
}

RouteReply unequip_item(Context& ctx, const RouteCall& call) {
  // Takes the slot's name, not an item id, so the client need not know what is worn there.
  store::unequip(ctx.db, call.user(), Fields(call.request).text("slot", 1, kMaxSlot));
  return {equipped_record(ctx, call.user()), {}};
}

}  // namespace

void add_shop_routes(RouteTable& table) {
  // These names must match non-stream routes of the catalogue, or add throws while the table is
  // being filled.
  table.add("listShopItems", list_shop_items);
  table.add("purchaseShopItem", purchase_shop_item);
  table.add("getQuellumBalance", get_quellum_balance);
  table.add("getQuellumPrices", get_quellum_prices);
  table.add("createQuellumCheckout", create_quellum_checkout);
  table.add("createKovaPlusCheckout", create_kova_plus_checkout);
  table.add("getSubscriptionStatus", get_subscription_status);
  table.add("getMyPurchases", get_my_purchases);
  table.add("getMyInventory", get_my_inventory);
  table.add("equipItem", equip_item);
  table.add("unequipItem", unequip_item);
}

}  // namespace kova::routes
