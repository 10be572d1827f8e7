/*
 * Sends desktop notifications through libnotify and remembers whether the session bus has a
 * service to show them.
 */
#include "shell/gtk/notifications.h"

#include <libnotify/notify.h>

#include <mutex>
#include <string>

#include "shell/gtk/session_bus.h"

namespace kova::shell::gtk {

Status notify(std::string_view app_name, std::string_view title, std::string_view body) {
  static std::once_flag once;
  // libnotify is initialised once per process, so the name given by the first call holds for later
  // ones.
  std::call_once(once, [&] { notify_init(std::string(app_name).c_str()); });
  NotifyNotification* n = notify_notification_new(std::string(title).c_str(), std::string(body).c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  g_object_unref(n);
  if (shown) return {};
  Status failed = fail(error != nullptr ? error->message : "the notification could not be shown");
  g_clear_error(&error);
  return failed;
}

bool NotificationService::available() {
  std::lock_guard lock(mutex_);
  // The bus is asked with the lock held, so threads arriving meanwhile wait and share the one
  // answer.
  if (!known_) known_ = session_bus_name_available("org.freedesktop.Notifications");
  return *known_;
}

void NotificationService::forget() {
  std::lock_guard lock(mutex_);
  known_.reset();
}

}  // namespace kova::shell::gtk
