/*
 * Turns a draft into a stored notification and, as a separate step, pushes stored rows to their
 * users' listeners. The split lets a caller store inside its transaction and publish after the
 * commit.
 */
#include "routes/notify.h"

#include "routes/records.h"

namespace kova::routes {

// Adds the id and posting time to the draft's texts. It opens no transaction of its own, and
// returns the row so that the caller can publish it later.
store::NotificationRow store_notification(Context& ctx, NotificationDraft draft) {
  store::NotificationRow row;
  row.id = ctx.new_id();
  row.user = draft.user;
  row.title = std::move(draft.title);
  row.body = std::move(draft.body);
  row.icon = std::move(draft.icon);
  row.href = std::move(draft.href);
  row.type = std::move(draft.type);
  row.data = std::move(draft.data);
  row.posted = ctx.now();
  store::insert_notification(ctx.db, row);
  return row;
}

// Goes by the user in each row, so one call can carry notifications for different people. An empty
// list sends nothing.
void publish_notifications(Context& ctx, const std::vector<store::NotificationRow>& notifications) {
  for (const auto& notification : notifications) {
    ctx.hub.publish(streams::Stream::notifications, {notification.user}, notification_record(notification));
  }
}

}  // namespace kova::routes
