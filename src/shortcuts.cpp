#include "shortcuts.h"

#include "manifest/manifest.h"
#include "shell/log.h"

namespace kova {

void register_toggle_shortcut(shell::Shell& shell) {
  (void)shell.unregister_shortcut(kToggleShortcut);
  const Status registered =
      shell.register_shortcut(kToggleShortcut, [&shell](shell::ShortcutState state) { on_toggle_shortcut(shell, state); });
  if (registered) {
    log::info("Registered global shortcut: Ctrl+Shift+L", kShortcutsTarget);
  } else {
    log::warn("Could not register Ctrl+Shift+L shortcut: " + registered.error(), kShortcutsTarget);
  }
}

// Only a window on screen hides: a hidden or minimised one is brought back, so the first press
// after the window went away always shows it.
void on_toggle_shortcut(shell::Shell& shell, shell::ShortcutState state) {
  if (state != shell::ShortcutState::pressed) return;
  if (!shell.has_window(kMainWindow)) return;
  const auto visible = shell.is_visible(kMainWindow);
  const auto minimized = shell.is_minimized(kMainWindow);
  if (visible && *visible && minimized && !*minimized) {
    (void)shell.hide_window(kMainWindow);
    return;
  }
  shell::show_and_focus(shell, kMainWindow);
}

}  // namespace kova
