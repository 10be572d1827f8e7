#pragma once
// Serves the asset table under the shell's own scheme, adding the content
// security policy (fresh nonces per response) to every HTML page.
#include <string>
#include <vector>

#include "shell/manifest.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace kova::shell::gtk {

inline constexpr const char* kAssetScheme = "kova-app";
inline constexpr const char* kAssetOrigin = "kova-app://localhost";

void register_asset_scheme(WebKitWebContext* context, const Manifest& manifest,
                           std::vector<std::string> script_hash_sources);

}  // namespace kova::shell::gtk
