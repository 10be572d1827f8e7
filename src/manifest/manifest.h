#pragma once
#include "shell/manifest.h"

namespace kova {

inline constexpr const char* kProductName = "KOVA";
inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kOverlayWindow = "toast-overlay";

// The product's manifest: identity, main window, content security policy,
// permission sets, HTTP destinations, deep-link scheme, icon and asset table.
const shell::Manifest& product_manifest();

// The main window's settings (also used to rebuild it in tests).
shell::WindowConfig main_window_config();

}  // namespace kova
