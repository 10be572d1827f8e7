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

// A minimised window counts as visible, so the shortcut hides it.
void on_toggle_shortcut(shell::Shell& shell, shell::ShortcutState state) {
  if (state != shell::ShortcutState::pressed) return;
  if (!shell.has_window(kMainWindow)) return;
  const auto visible = shell.is_visible(kMainWindow);
  if (visible && *visible) {
    (void)shell.hide_window(kMainWindow);
    return;
  }
  shell::show_and_focus(shell, kMainWindow);
}

}  // namespace kova
