#pragma once
#include "shell/shell.h"

namespace kova {
// The application icon's pixels, taken from icons/icon.ico at build time.
shell::Icon app_icon();
}  // namespace kova
