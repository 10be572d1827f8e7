/*
 * Serves a small HTML checkout, shown by one function and paid by another; both take the token
 * from the path and look the checkout up by the token's digest. A path that is not a checkout
 * address gives nullopt and leaves the request to the caller, while any other outcome is a page
 * with status 200, 404, 409 or 410. Paying marks the checkout completed and credits the buyer in
 * one transaction. `deliver` looks the offer up again without testing the result, so `offer_of`
 * must have found it first.
 */
#include "routes/checkout_page.h"

#include <cstdio>

#include "auth/secrets.h"
#include "routes/shop_offers.h"
#include "store/shop.h"

namespace kova::routes {
namespace {

constexpr std::string_view kPrefix = "/local-checkout/";
constexpr size_t kTokenLength = 43;
// 86,400,000 milliseconds, the unit of ctx.now().
constexpr int64_t kCheckoutLifetimeMs = 24LL * 60 * 60 * 1000;

// The token from the path: 43 characters of letters, digits, "_" and "-", or nothing.
std::optional<std::string> token_of(std::string_view path) {
  // substr shortens its range for a path shorter than the prefix, so such a path simply compares
  // unequal.
  if (path.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const auto token = path.substr(kPrefix.size());
  if (token.size() != kTokenLength) return std::nullopt;
  for (char c : token) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return std::nullopt;
  }
  return std::string(token);
}

std::string escape_html(std::string_view text) {
  std::string out;
  // Each input character is replaced once and the output is not scanned again, so the "&" of an
  // added "&lt;" is not escaped a second time.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string money(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "US$%.2f", amount);
  return text;
}

struct Offer {
  std::string title;
  std::string price;
};

// Every kind other than "quellum" is looked up as a plan. An offer that is not found gives
// nullopt, which both page functions answer with 404.
std::optional<Offer> offer_of(const store::CheckoutRow& checkout) {
  if (checkout.kind == "quellum") {
    const auto* pack = find_pack(checkout.offer);
    if (!pack) return std::nullopt;
    return Offer{std::string(pack->name) + " — " + std::to_string(pack->quellum_amount()) + " Quellum", money(pack->price)};
  }
  const auto* plan = find_plan(checkout.offer);
  if (!plan) return std::nullopt;
  // The label depends on length alone: a 30-day plan reads "monthly", a 365-day plan "yearly".
  return Offer{std::string("Kova+ ") + (plan->days > 31 ? "yearly" : "monthly"), money(plan->price)};
}

// The heading is escaped here, but `body_html` is inserted as it is, so callers must escape any
// text they put into it.
net::Response page(int status, std::string_view heading, const std::string& body_html) {
  net::Response response;
  response.status = status;
  // Every status other than 200, 404 and 409 gets the reason "Gone", so a new status needs its own
  // case here.
  response.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 409 ? "Conflict" : "Gone";
  response.content_type = "text/html; charset=utf-8";
  // the token is in the address: no referrer carries it to another site and nothing loads (the
  // network layer marks every answer of the service no-store); "same-origin" rather than
  // "no-referrer", which would make the Pay form's Origin "null" and the service refuse it
  response.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'"},
                      {"Referrer-Policy", "same-origin"}};
  response.body = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>KOVA checkout</title>"
                  "<style>body{font-family:sans-serif;background:#141a3a;color:#eef0ff;display:grid;place-items:center;"
                  "min-height:90vh}main{background:#1a2148;padding:32px 40px;border-radius:16px;max-width:420px}"
                  "button{font-size:1rem;padding:10px 24px;border-radius:8px;border:0;background:#a5b4fc;cursor:pointer}"
                  "small{color:#b4b9e0}</style></head><body><main><h1>" +
                  escape_html(heading) + "</h1>" + body_html + "</main></body></html>";
  return response;
}

net::Response not_found() { return page(404, "Checkout not found", "<p>This checkout does not exist.</p>"); }

// A checkout exactly 24 hours old is still valid; it expires one millisecond later.
bool expired(const store::CheckoutRow& checkout, int64_t now) { return now - checkout.created > kCheckoutLifetimeMs; }

net::Response already_paid() {
  return page(409, "Already paid", "<p>This checkout was completed before. Nothing more was charged or credited.</p>");
}

// Credits what the checkout bought: the pack's currency, or the membership from its current end on.
void deliver(Context& ctx, const store::CheckoutRow& checkout) {
  if (checkout.kind == "quellum") return store::credit_quellum(ctx.db, checkout.user, find_pack(checkout.offer)->quellum_amount());
  const auto* plan = find_plan(checkout.offer);
  const auto current = store::find_subscription(ctx.db, checkout.user);
  // A running membership is extended from its end, so no paid time is lost: with 10 days left, a
  // 30-day plan ends 40 days from now. A lapsed or missing one starts now.
  const auto from = current && current->expires > ctx.now() ? current->expires : ctx.now();
  // 24LL makes the product 64 bits wide; 30 days are 2,592,000,000 milliseconds, more than a
  // 32-bit int can hold.
  store::save_subscription(ctx.db, checkout.user, {"plus", from + plan->days * 24LL * 60 * 60 * 1000, false});
}

}  // namespace

std::string checkout_path(std::string_view token) { return std::string(kPrefix) + std::string(token); }

std::optional<net::Response> show_checkout_page(Context& ctx, const net::Request& request) {
  const auto token = token_of(request.path);
  if (!token) return std::nullopt;
  const auto checkout = store::find_checkout(ctx.db, auth::digest(*token));
  const auto offer = checkout ? offer_of(*checkout) : std::nullopt;
  if (!offer) return not_found();
  // Tested before expiry, so a paid checkout opened days later still says it was paid.
  if (checkout->completed) return already_paid();
  if (expired(*checkout, ctx.now())) return page(410, "Checkout expired", "<p>This checkout has expired.</p>");
  // The form has no action, so the browser posts to the address it is on, and the token in the
  // path reaches pay_on_checkout_page.
  return page(200, "KOVA checkout",
              "<p>" + escape_html(offer->title) + "</p><form method=\"post\"><button type=\"submit\">Pay " +
                  escape_html(offer->price) +
                  "</button></form><p><small>The local service's stand-in for the payment provider: no money "
                  "changes hands.</small></p>");
}

// Completing the checkout and crediting happen in one transaction, and only the first completion
// credits: a second Pay, a reload of the answer or a replayed request finds it completed.
std::optional<net::Response> pay_on_checkout_page(Context& ctx, const net::Request& request) {
  const auto token = token_of(request.path);
  if (!token) return std::nullopt;
  const auto hash = auth::digest(*token);
  store::Transaction tx(ctx.db);
  const auto checkout = store::find_checkout(ctx.db, hash);
  const auto offer = checkout ? offer_of(*checkout) : std::nullopt;
  if (!offer) return not_found();
  // A completed checkout goes on even when it is old, so that complete_checkout below turns it
  // down as already paid and not as expired.
  if (expired(*checkout, ctx.now()) && !checkout->completed) {
    return page(410, "Checkout expired", "<p>This checkout has expired. Nothing was charged.</p>");
  }
  // This result, not the row read above, decides whether to credit: delivery follows only a
  // completion made by this very request.
  if (!store::complete_checkout(ctx.db, hash, ctx.now())) return already_paid();
  deliver(ctx, *checkout);
  // The returns above leave without this commit, so only a delivered checkout is stored as
  // completed.
  tx.commit();
  return page(200, "Payment complete",
              "<p>" + escape_html(offer->title) + " — paid " + escape_html(offer->price) +
                  ".</p><p>You can close this tab and return to KOVA.</p>");
}

}  // namespace kova::routes
