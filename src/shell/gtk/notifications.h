#pragma once
#include <string_view>

#include "shell/result.h"

namespace kova::shell::gtk {

// Shows a desktop notification; blocks until the notification service answers,
// so call it off the main thread. The error is the service's own text.
Status notify(std::string_view app_name, std::string_view title, std::string_view body);

}  // namespace kova::shell::gtk
