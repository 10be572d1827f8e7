// The user's notifications.
#include "routes/fields.h"
#include "routes/notify.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/notifications.h"

namespace kova::routes {
namespace {

// The bound both id-list routes, marking read and deleting, hand to the field reader.
constexpr size_t kMaxIdsPerCall = 1000;

// Returns one page, 20 notifications from the newest call's offset of 0 unless the caller asks
// otherwise. With limit 20 and offset 40, a client gets its third page.
RouteReply list_notifications(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto limit = fields.optional_integer("limit", 1, 100).value_or(20);
  const auto offset = fields.optional_integer("offset", 0, INT32_MAX).value_or(0);
  codec::List notifications;
  for (const auto& row : store::notifications_of(ctx.db, call.user(), limit, offset)) {
    notifications.push_back(notification_record(row));
  }
  // The counts are asked for without limit or offset, so they describe the user's notifications as
  // a whole and not the page returned.
  const auto counts = store::notification_counts(ctx.db, call.user());
  codec::Record reply;
  reply.add("notifications", std::move(notifications));
  reply.add("unreadCount", codec::Value::number(static_cast<double>(counts.unread)));
  reply.add("unclaimedCount", codec::Value::number(static_cast<double>(counts.unclaimed)));
  reply.add("unclaimedQuellumCount", codec::Value::number(static_cast<double>(counts.unclaimed_quellum)));
  return {std::move(reply), {}};
}

// The ids come from the client, so the caller's own id goes to the store with them. The reply is
// the same success whether or not a row changed.
RouteReply mark_notifications_read(Context& ctx, const RouteCall& call) {
  const auto ids = Fields(call.request).optional_id_list("notificationIds", kMaxIdsPerCall);
  store::Transaction tx(ctx.db);
  store::mark_notifications_read(ctx.db, call.user(), ids, ctx.now());
  tx.commit();
  return {codec::Record().add("success", true), {}};
}

// Follows the same steps as marking read, with no time to pass because nothing is stamped.
RouteReply delete_notifications(Context& ctx, const RouteCall& call) {
  const auto ids = Fields(call.request).optional_id_list("notificationIds", kMaxIdsPerCall);
  store::Transaction tx(ctx.db);
  store::delete_notifications(ctx.db, call.user(), ids);
  tx.commit();
  return {codec::Record().add("success", true), {}};
}

// Sends the caller a notification, for trying the notification surfaces.
RouteReply test_notification(Context& ctx, const RouteCall& call) {
  // The stored row serves both the push and the reply, so a client that receives both can match
  // them by id.
  const auto note = store_notification(ctx, {call.user(), "Test notification",
                                             "This is a test notification. Everything works.", "/icons/bell.svg",
                                             "/notifications", "testNotification"});
  publish_notifications(ctx, {note});
  return {notification_record(note), {}};
}

}  // namespace

// These names are what clients call, so renaming one here breaks its callers.
void add_notification_routes(RouteTable& table) {
  table.add("listNotifications", list_notifications);
  table.add("markNotificationsRead", mark_notifications_read);
  table.add("deleteNotifications", delete_notifications);
  table.add("testNotification", test_notification);
}

}  // namespace kova::routes
