#include "main_window_away.h"

#include "manifest/manifest.h"
#include "shell/log.h"
#include "tray.h"

namespace kova {

Status MainWindowAway::close(shell::Shell& shell) {
  if (tray_.shown(shell)) return shell.hide_window(kMainWindow);
  if (shell.can_minimize()) return shell.minimize_window(kMainWindow);
  return hide_after_telling(shell);
}

bool MainWindowAway::minimize(shell::Shell& shell) {
  if (shell.can_minimize()) return false;
  (void)close(shell);
  return true;
}

// A page that does not listen (it failed to load) cannot tell anyone: the window hides at once.
Status MainWindowAway::hide_after_telling(shell::Shell& shell) {
  if (!told_.exchange(true) && shell.is_subscribed(kMainWindow, kWayBackNoticeEvent)) {
    log::info("Nothing shows a way back to a hidden main window but Ctrl+Shift+L: the window says so first");
    return shell.emit(kWayBackNoticeEvent, "null");
  }
  return shell.hide_window(kMainWindow);
}

}  // namespace kova
