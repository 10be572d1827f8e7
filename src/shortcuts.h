#pragma once
// Ctrl+Shift+L toggles the main window between on screen and hidden.
#include "shell/shell.h"

namespace kova {

inline constexpr const char* kToggleShortcut = "Ctrl+Shift+L";
inline constexpr const char* kShortcutsTarget = "kova_desktop_lib::shortcuts";

// A failure is logged as a warning; the program runs on without the shortcut.
void register_toggle_shortcut(shell::Shell& shell);
void on_toggle_shortcut(shell::Shell& shell, shell::ShortcutState state);

}  // namespace kova
