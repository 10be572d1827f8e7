#pragma once
// Links handed to the program the desktop opens their scheme with (GIO's default application).
#include <string>

#include "shell/result.h"

namespace kova::shell::gtk {

// The error is GIO's own text.
Status open_in_default_handler(const std::string& uri);

}  // namespace kova::shell::gtk
