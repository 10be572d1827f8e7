#pragma once
#include <mutex>
#include <optional>
#include <string_view>

#include "shell/result.h"

namespace kova::shell::gtk {

// Shows a desktop notification; blocks until the notification service answers,
// so call it off the main thread. The error is the service's own text.
Status notify(std::string_view app_name, std::string_view title, std::string_view body);

// Whether a notification service is there: the session bus is asked once (no
// bus is launched, 100 ms at most per question); forget() makes the next call
// ask again, after a show failed. Safe from any thread.
class NotificationService {
 public:
  bool available();
  void forget();

 private:
  std::mutex mutex_;
  std::optional<bool> known_;
};

}  // namespace kova::shell::gtk
