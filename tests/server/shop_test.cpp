// The shop: buying items with the platform currency (all or nothing), the local checkout page that
// credits a pack or a membership exactly once, and wearing what one owns.
#include <set>

#include "routes/checkout_page.h"
#include "service_fixture.h"
#include "store/shop.h"

namespace kova::testing {
namespace {

using codec::Record;
using codec::Value;

// A signed-in buyer with 500 Quellum faces five items, each there for a rule: two frames for the
// same slot, a booster without a stock, one with a stock of 2 and a frame no longer sold. The sums
// in the tests rest on these prices.
class Shop : public ServiceFixture {
 protected:
  int64_t buyer = 0;
  std::string session;
  int64_t frame = 0, other_frame = 0, booster = 0, limited = 0, retired = 0;

  void SetUp() override {
    ServiceFixture::SetUp();
    buyer = add_user("buyer");
    session = sign_in("buyer");
    frame = add_item("Aurora Frame", "cosmetic", 400, "frame");
    other_frame = add_item("Ember Frame", "cosmetic", 250, "frame");
    booster = add_item("Double Points", "booster", 80);
    limited = add_item("Meteor Boost", "booster", 100, std::nullopt, 2);
    retired = add_item("Old Frame", "cosmetic", 10, "frame", std::nullopt, false);
    store::credit_quellum(*db, buyer, 500);
  }

  // Without a slot an item cannot be worn, and without a stock its number is not limited. Inactive
  // items are stored too, but the shop neither lists nor sells them.
  int64_t add_item(const std::string& name, const std::string& category, int64_t price,
                   std::optional<std::string> slot = std::nullopt, std::optional<int64_t> stock = std::nullopt,
                   bool active = true) {
    store::ShopItemRow item;
    item.id = ctx->new_id();
    item.name = name;
    item.icon = "*";
    item.category = category;
    item.item_type = category;
    item.price = price;
    item.slot = std::move(slot);
    item.stock = stock;
    item.active = active;
    item.created = clock;
    store::insert_shop_item(*db, item);
    return item.id;
  }

  // Takes the quantity as a codec value, so that tests can send text or fractions. When it is
  // absent the field is left out altogether, which is not the same as sending zero.
  Reply buy(int64_t item, std::optional<Value> quantity = std::nullopt) {
    Record request;
    request.add("itemId", Value::id(item));
    if (quantity) request.add("quantity", *quantity);
    return post("purchaseShopItem", request, session);
  }

  // Read from the store and not through a route, so a wrong answer from a route cannot hide a
  // wrong balance.
  int64_t balance() { return store::quellum_balance(*db, buyer); }
  size_t purchases() { return store::purchases_of(*db, buyer, "en").size(); }

  // The local checkout page, as the user's browser asks for it.
  net::Response page(const std::string& url, bool pay) {
    net::Request http;
    http.path = url;
    http.client_address = "127.0.0.1";
    // Paying is a POST to the same address that a GET shows. Neither carries a session, so the
    // address alone has to identify the checkout.
    if (pay) return service->handle_post(http);
    // handle_get gives nothing for an address it does not know, so use this only with checkout
    // addresses.
    return *service->handle_get(http);
  }

  std::string checkout(const std::string& route, const Record& request) {
    const auto reply = post(route, request, session);
    EXPECT_EQ(reply.status, 200);
    // Searching at position 0 only, rfind gives 0 exactly when the text starts with the prefix.
    EXPECT_EQ(text(*reply.body, "sessionId").rfind("cs_local_", 0), 0u);
    return text(*reply.body, "checkoutUrl");
  }
};

TEST_F(Shop, ListsActiveItemsByCategory) {
  const auto all = post("listShopItems", Record());
  ASSERT_EQ(all.status, 200);
  const auto& items = *all.body->get<codec::List>();
  ASSERT_EQ(items.size(), 4u);  // the retired frame is not for sale
  EXPECT_EQ(text(items[0], "name"), "Double Points");  // cheapest first
  // By price the order is 80, 100, 250, 400, so index 1 is the booster with a stock of 2 and index
  // 3 the frame for 400.
  EXPECT_EQ(*field(items[1], "stock").get<double>(), 2);
  EXPECT_EQ(text(field(items[3], "data"), "slot"), "frame");

  const auto boosters = post("listShopItems", Record().add("category", "booster"));
  EXPECT_EQ(boosters.body->get<codec::List>()->size(), 2u);
  // An unknown category is an error, not an empty list.
  EXPECT_EQ(post("listShopItems", Record().add("category", "weapons")).status, 400);
}

TEST_F(Shop, ItemsAnswerInTheCallersLanguageWhereTheyHaveIt) {
  // Only this item gets German texts; the other booster has none and shows what happens without
  // them.
  store::insert_shop_item_text(*db, booster, "de", "Doppelte Punkte", "Eine Stunde lang doppelte Punkte.");
  // Both are bought so that they also turn up among the purchases and in the inventory. Together
  // they cost 180 of the 500.
  ASSERT_EQ(buy(booster).status, 200);
  ASSERT_EQ(buy(limited).status, 200);
  const auto names = [&](const char* route) {
    std::set<std::string> out;
    const auto reply = post(route, Record(), session);
    for (const auto& entry : *reply.body->get<codec::List>()) {
      // Purchases and inventory rows hold the item in an "item" field, while in the shop list the
      // row is the item itself.
      const auto& item = entry.get<codec::Record>()->find("item") ? field(entry, "item") : entry;
      out.insert(text(item, "name"));
    }
    return out;
  };
  // Sent with every later call until it is changed. The preferred "de-DE" has to find the texts
  // stored under "de".
  accept_language = "de-DE,de;q=0.9,en;q=0.8";
  for (const char* route : {"listShopItems", "getMyPurchases", "getMyInventory"}) {
    EXPECT_TRUE(names(route).count("Doppelte Punkte")) << route;
    EXPECT_TRUE(names(route).count("Meteor Boost")) << route << ": an item without German texts keeps its own";
    EXPECT_FALSE(names(route).count("Double Points")) << route;
  }
  // Copies the list, because the reply it comes from is gone at the end of this statement.
  const auto items = *post("listShopItems", Record().add("category", "booster")).body->get<codec::List>();
  EXPECT_EQ(text(items[0], "description"), "Eine Stunde lang doppelte Punkte.");
  accept_language = "fr";
  EXPECT_TRUE(names("listShopItems").count("Double Points")) << "no French texts: as stored";
}

TEST_F(Shop, APurchaseTakesThePriceAndRecordsItTogether) {
  const auto reply = buy(booster, Value::number(3));
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(field(*reply.body, "success"), Value(true));
  // Three at 80 make 240, which leaves 260.
  EXPECT_EQ(id(*reply.body, "newBalance"), 500 - 240);
  EXPECT_EQ(balance(), 260);

  const auto history = post("getMyPurchases", Record(), session);
  const auto& list = *history.body->get<codec::List>();
  ASSERT_EQ(list.size(), 1u);
  // The id given at the purchase must be found again in the history, which ties the two records
  // together.
  EXPECT_EQ(id(list[0], "id"), id(*reply.body, "purchaseId"));
  EXPECT_EQ(*field(list[0], "quellumSpent").get<double>(), 240);
  EXPECT_EQ(text(field(list[0], "item"), "name"), "Double Points");

  // without a quantity, one
  ASSERT_EQ(buy(booster).status, 200);
  EXPECT_EQ(balance(), 180);
  const auto inventory = post("getMyInventory", Record(), session);
  // Three and then one more: buying the same item again raises the quantity of its inventory row
  // to 4.
  EXPECT_EQ(*field(inventory.body->get<codec::List>()->at(0), "quantity").get<double>(), 4);
}

TEST_F(Shop, AFailedPurchaseChargesNothing) {
  struct Case {
    const char* what;
    int64_t item;
    std::optional<Value> quantity;
    int status;
  };
  const int64_t unknown = 12345;
  // The cases also fix the order of the checks. Seven boosters cost 560, more than the 500, hence
  // 402. A hundred boosters (8,000) or two frames (800) are too dear as well but give 400, so the
  // quantity is judged before the balance. Three limited boosters cost only 300, so there it is
  // the stock that refuses.
  const std::vector<Case> cases = {
      {"balance too small", booster, Value::number(7), 402},
      {"unknown item", unknown, std::nullopt, 404},
      {"item no longer sold", retired, std::nullopt, 404},
      {"quantity zero", booster, Value::number(0), 400},
      {"quantity over 99", booster, Value::number(100), 400},
      {"fractional quantity", booster, Value::number(1.5), 400},
      {"quantity as text", booster, Value("2"), 400},
      {"more than the stock", limited, Value::number(3), 400},
      {"two of a cosmetic", frame, Value::number(2), 400},
  };
  // All cases run on the same buyer. As none may charge anything, each starts again from 500.
  for (const auto& c : cases) {
    EXPECT_EQ(buy(c.item, c.quantity).status, c.status) << c.what;
    EXPECT_EQ(balance(), 500) << c.what;
    EXPECT_EQ(purchases(), 0u) << c.what;
  }
  // The item has to be given as an id; a plain number is a bad request, not an unknown item.
  EXPECT_EQ(post("purchaseShopItem", Record().add("itemId", Value::number(1)), session).status, 400);
  EXPECT_EQ(post("purchaseShopItem", Record().add("itemId", Value::id(booster))).status, 401);
  // The refused purchase of three must not have taken any of the two in stock.
  EXPECT_EQ(store::find_shop_item(*db, limited)->stock, 2);
}

TEST_F(Shop, ABalanceShortBySomeIsStill402AndStockIsKept) {
  store::debit_quellum(*db, buyer, 450);  // 50 left
  // One booster costs 100 and is in stock, so only the balance of 50 stands in the way. A stock
  // lowered before the balance is checked has to be restored.
  EXPECT_EQ(buy(limited).status, 402);
  EXPECT_EQ(store::find_shop_item(*db, limited)->stock, 2);
  EXPECT_EQ(id(*post("getQuellumBalance", Record(), session).body, "balance"), 50);
}

TEST_F(Shop, ACosmeticIsOwnedOnce) {
  ASSERT_EQ(buy(frame).status, 200);
  // Only 100 are left, too few for a second frame at 400, yet the answer is not 402: owning the
  // item is checked before the balance.
  const auto again = buy(frame);
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.reason, "Already owned");
  EXPECT_EQ(balance(), 100);
}

TEST_F(Shop, ThePricesListSixPacks) {
  const auto reply = post("getQuellumPrices", Record());
  ASSERT_EQ(reply.status, 200);
  const auto& packs = *field(*reply.body, "packs").get<codec::List>();
  ASSERT_EQ(packs.size(), 6u);
  for (const auto& pack : packs) {
    const auto on_sale = *field(pack, "onSale").get<bool>();
    // An original price is there exactly when the pack is on sale, so its presence and the flag
    // can never disagree.
    EXPECT_EQ(pack.get<Record>()->find("originalPrice") != nullptr, on_sale);
    EXPECT_EQ(*field(pack, "quellumAmount").get<double>(),
              *field(pack, "baseAmount").get<double>() + *field(pack, "bonusAmount").get<double>());
  }
}

TEST_F(Shop, TheCheckoutPageCreditsAPackOnceAndOnlyOnce) {
  const auto url = checkout("createQuellumCheckout", Record().add("pack", "pack3"));
  const auto shown = page(url, false);
  EXPECT_EQ(shown.status, 200);
  EXPECT_NE(shown.body.find("Pay US$9.99"), std::string::npos);
  EXPECT_NE(shown.body.find("1100 Quellum"), std::string::npos);
  // Showing the page credits nothing; only paying does.
  EXPECT_EQ(balance(), 500);

  EXPECT_EQ(page(url, true).status, 200);
  // The 500 from before plus the pack's 1100.
  EXPECT_EQ(balance(), 1600);
  // paying again, reloading the answer or replaying the request credits nothing more
  EXPECT_EQ(page(url, true).status, 409);
  // Once paid, even showing the page gives 409, so reloading does not offer the payment again.
  EXPECT_EQ(page(url, false).status, 409);
  EXPECT_EQ(balance(), 1600);
}

TEST_F(Shop, CheckoutPagesThatAreNotOneChargeNothing) {
  const auto url = checkout("createQuellumCheckout", Record().add("pack", "pack1"));
  // Has the form of a checkout address, but no checkout was ever made for it. It must give 404 for
  // showing and for paying alike.
  const auto unknown = "/local-checkout/" + std::string(43, 'A');
  EXPECT_EQ(page(unknown, false).status, 404);
  EXPECT_EQ(page(unknown, true).status, 404);
  // not a checkout address at all: the static files and the routes answer as before
  net::Request other;
  other.path = "/local-checkout/../kova.db";
  EXPECT_FALSE(service->handle_get(other).has_value());
  // a day later the checkout has expired
  clock += 24LL * 60 * 60 * 1000 + 1;
  // The clock now stands 24 hours and one millisecond after the checkout was made. Payment is
  // tried too, since a page opened in time could still be sent too late.
  EXPECT_EQ(page(url, false).status, 410);
  EXPECT_EQ(page(url, true).status, 410);
  EXPECT_EQ(balance(), 500);
}

TEST_F(Shop, CheckoutsRefuseUnknownOffers) {
  EXPECT_EQ(post("createQuellumCheckout", Record().add("pack", "pack7"), session).status, 400);
  EXPECT_EQ(post("createKovaPlusCheckout", Record().add("interval", "weekly"), session).status, 400);
  // The pack is a valid one here, so the 401 comes from the missing session alone.
  EXPECT_EQ(post("createQuellumCheckout", Record().add("pack", "pack1")).status, 401);
}

TEST_F(Shop, KovaPlusRunsFromThePaymentAndExtendsFromItsEnd) {
  // Asks anew at each use, so every check sees the state after the latest payment or clock change.
  // Without a body it gives an empty record, and reading a field from that throws with the field's
  // name.
  const auto status = [&] {
    const auto reply = post("getSubscriptionStatus", Record(), session);
    EXPECT_EQ(reply.status, 200) << reply.reason;
    return reply.body.value_or(Record());
  };
  EXPECT_EQ(text(status(), "tier"), "free");
  // On the free tier the field is absent altogether, not empty.
  EXPECT_EQ(status().get<Record>()->find("expires"), nullptr);

  ASSERT_EQ(page(checkout("createKovaPlusCheckout", Record().add("interval", "monthly")), true).status, 200);
  EXPECT_EQ(text(status(), "tier"), "plus");
  EXPECT_EQ(text(status(), "expires"), "2023-12-14T22:13:20.000Z");  // 30 days from 2023-11-14T22:13:20Z
  EXPECT_EQ(field(status(), "cancelAtPeriodEnd"), Value(false));

  // Paid while the month is still running, so the year is added to the end of the month and not to
  // the day of payment.
  ASSERT_EQ(page(checkout("createKovaPlusCheckout", Record().add("interval", "yearly")), true).status, 200);
  EXPECT_EQ(text(status(), "expires"), "2024-12-13T22:13:20.000Z");  // then 365 more

  clock += 400LL * 24 * 60 * 60 * 1000;
  // Signs in anew so that the result does not depend on whether a session 400 days old still
  // counts. Both periods together last 395 days, so the membership has ended by now.
  session = sign_in("buyer");
  EXPECT_EQ(text(status(), "tier"), "free");
}

TEST_F(Shop, OneItemIsWornPerSlot) {
  // The three purchases cost 400, 250 and 80, together 730, which is more than the 500 from SetUp.
  store::credit_quellum(*db, buyer, 1000);
  ASSERT_EQ(buy(frame).status, 200);
  ASSERT_EQ(buy(other_frame).status, 200);
  ASSERT_EQ(buy(booster).status, 200);

  const auto worn = post("equipItem", Record().add("itemId", Value::id(frame)), session);
  ASSERT_EQ(worn.status, 200);
  // The answer maps each slot to the id of the item worn there.
  EXPECT_EQ(id(field(*worn.body, "equipped"), "frame"), frame);
  const auto swapped = post("equipItem", Record().add("itemId", Value::id(other_frame)), session);
  EXPECT_EQ(id(field(*swapped.body, "equipped"), "frame"), other_frame);
  // Putting on the second frame has to take off the first, in the store as well as in the answer.
  EXPECT_FALSE(store::inventory_item(*db, buyer, frame)->equipped);

  // The buyer owns the booster, but it has no slot to be worn in, hence 400. The retired frame
  // below was never bought, hence 404.
  EXPECT_EQ(post("equipItem", Record().add("itemId", Value::id(booster)), session).status, 400);
  EXPECT_EQ(post("equipItem", Record().add("itemId", Value::id(retired)), session).status, 404);

  const auto bare = post("unequipItem", Record().add("slot", "frame"), session);
  // An emptied slot disappears from the record; it does not stay behind without a value.
  EXPECT_TRUE(field(*bare.body, "equipped").get<Record>()->fields.empty());
  EXPECT_EQ(post("unequipItem", Record().add("slot", ""), session).status, 400);
}

}  // namespace
}  // namespace kova::testing
