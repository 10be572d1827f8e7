#pragma once
// Scripts the shell injects into every page at document start. They are exempt
// from the page's content security policy, but their hashes are listed in it.
#include <string>
#include <string_view>

namespace kova::shell::gtk {

// window.__KOVA__: invoke(cmd, args), listen(event, handler), Channel, label, and
// composited: whether the screen draws transparent windows (else their clear parts show black), and
// settings: the manifest's page settings (a JSON object, written into the script as it stands).
std::string core_script(std::string_view window_label, bool composited, std::string_view settings_json);

}  // namespace kova::shell::gtk
