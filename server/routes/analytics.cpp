// Usage events from the interface.
#include <algorithm>
#include <array>
#include <string_view>

#include "codec/encode.h"
#include "routes/fields.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/analytics.h"

namespace kova::routes {
namespace {

// The action must match one of these exactly, letter case included. The size is part of the type:
// a name added without raising 52 does not compile, while a size set too high leaves empty entries
// at the end.
constexpr std::array<std::string_view, 52> kActions = {
    "button_click",      "link_click",       "form_submit",        "form_error",       "page_view",
    "page_exit",         "navigation",       "profile_view",       "group_view",       "post_create",
    "post_view",         "post_like",        "post_share",         "post_delete",      "comment_create",
    "video_play",        "video_pause",      "video_complete",     "image_view",       "image_zoom",
    "login",             "logout",           "signup",             "profile_edit",     "game_start",
    "game_end",          "game_pause",       "level_complete",     "achievement_unlock", "achievement_view",
    "leaderboard_view",  "friend_request",   "friend_accept",      "follow_user",      "unfollow_user",
    "message_send",      "group_join",       "group_leave",        "search",           "filter_apply",
    "sort_change",       "error",            "crash",              "timeout",          "feature_discovery",
    "tooltip_view",      "modal_open",       "modal_close",        "add_to_cart",      "remove_from_cart",
    "checkout_start",    "purchase_complete",
};
constexpr size_t kMaxDataBytes = 16 * 1024;

// A header that is too long is cut to its first max bytes and does not fail the call, unlike the
// request's own fields; an empty one becomes nullopt.
std::optional<std::string> optional_header(const std::string& value, size_t max) {
  if (value.empty()) return std::nullopt;
  return value.substr(0, max);
}

// The checks come before the id is drawn and the row inserted, so a refused event stores nothing.
RouteReply track_analytic(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  store::AnalyticsEventRow event;
  event.action = fields.text("action", 1, 50);
  if (std::find(kActions.begin(), kActions.end(), event.action) == kActions.end()) fail(400);
  event.component = fields.optional_text("component", 0, 50);
  event.url = fields.optional_text("url", 0, 500);
  // Only a missing url falls back to the Referer header; the header is also stored as the referrer
  // below, so both can hold the same text.
  if (!event.url) event.url = optional_header(call.http.referer, 500);
  if (const auto* data = fields.find("data")) {
    if (!data->is<codec::Record>()) fail(400);
    event.data = codec::encode(*data);
    // The limit counts encoded bytes, the form that is stored: 16384 pass, 16385 are refused.
    if (event.data->size() > kMaxDataBytes) fail(400);
  }
  event.id = ctx.new_id();
  event.user = call.signed_in_user;
  event.user_agent = optional_header(call.http.user_agent, 500);
  event.referrer = optional_header(call.http.referer, 500);
  event.created = ctx.now();
  store::insert_analytics_event(ctx.db, event);
  return {};
}

}  // namespace

void add_analytics_routes(RouteTable& table) { table.add("trackAnalytic", track_analytic); }

}  // namespace kova::routes
