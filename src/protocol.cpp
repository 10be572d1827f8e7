/*
 * Hands a second launch to the running program. A link is emitted only after the main window is
 * shown; with no main window it is logged and goes no further.
 */
#include "protocol.h"

#include <nlohmann/json.hpp>

#include "manifest/manifest.h"
#include "shell/log.h"

namespace kova {

void on_second_launch(shell::Shell& shell, const std::vector<std::string>& args, const std::string&) {
  if (args.size() > 1) {
    const std::string& link = args[1];
    log::info("Handling deep link: " + link, kProtocolTarget);
    if (shell.has_window(kMainWindow)) {
      shell::show_and_focus(shell, kMainWindow);
      (void)shell.emit("deep-link", nlohmann::json(link).dump());
    }
  }
  if (shell.has_window(kMainWindow)) shell::show_and_focus(shell, kMainWindow);
}

}  // namespace kova
