#pragma once
// A modal GTK message box; call it on the main thread. It runs a loop of its own until answered.
#include <string>

#include "shell/shell.h"

namespace kova::shell::gtk {

// True when the person pressed "OK" or "Yes".
bool run_message_box(const std::string& title, const std::string& text, MessageBoxKind kind);

}  // namespace kova::shell::gtk
