#pragma once
#include <map>
#include <set>
#include <string>

#include "manifest/service_addresses.h"
#include "shell/manifest.h"

namespace kova {

inline constexpr const char* kProductName = "KOVA";
inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kOverlayWindow = "toast-overlay";
// Pop-out chat windows are labelled "chat-<chat id>".
inline constexpr const char* kChatWindowPrefix = "chat-";

// The service addresses of this run: the built ones, replaced by their environment settings; an
// error names a setting that is not a valid address (the program then refuses to start).
const Result<ServiceAddresses>& run_time_addresses();

// The product's manifest: identity, main window, content security policy,
// permission sets, HTTP destinations, deep-link scheme, icon and asset table.
const shell::Manifest& product_manifest();

// The permissions granted to each window label ("<plugin>:<op>" or "<plugin>:*"),
// as the manifest's permission sets hold them; a label ending in "*" covers
// every label that begins with the text before it ("chat-*").
using PermissionGrants = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;
const PermissionGrants& permission_grants();

// The main window's settings (also used to rebuild it in tests).
shell::WindowConfig main_window_config();

}  // namespace kova
