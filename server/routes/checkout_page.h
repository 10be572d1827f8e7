#pragma once
// The local service's stand-in for the payment provider's checkout page: "/local-checkout/<token>"
// shows what is bought and a Pay button; paying completes the checkout once and credits the
// buyer. No money changes hands.
#include <optional>
#include <string>
#include <string_view>

#include "net/application.h"
#include "routes/context.h"

namespace kova::routes {

// The page's address for a checkout token, relative to the service.
std::string checkout_path(std::string_view token);
// The checkout page for GET, or nullopt when the path is not one.
std::optional<net::Response> show_checkout_page(Context& ctx, const net::Request& request);
// Paying on the checkout page (POST), or nullopt when the path is not one.
std::optional<net::Response> pay_on_checkout_page(Context& ctx, const net::Request& request);

}  // namespace kova::routes
