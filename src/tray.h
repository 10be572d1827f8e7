#pragma once
// The tray icon: the way back to the main window, the only way to quit, and
// the unread counts in its tooltip and badge.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "shell/shell.h"

namespace kova::shell {
class Args;
}

namespace kova {

inline constexpr const char* kTrayId = "main";

// The tray's texts. The page owns the language and hands them over in it; until it does they
// are English. In the tooltip, "{messages}" and "{notifications}" stand for the counts.
struct TrayLabels {
  std::string show = "Show KOVA";
  std::string quit = "Quit KOVA";
  std::string unread_tooltip = "KOVA - {messages} messages, {notifications} notifications";
};

// Reads `show`, `quit` and `unreadTooltip` from a call's arguments: each a text of one to 100
// bytes without control characters, the tooltip naming both counts once. The error names the key.
Result<TrayLabels> read_tray_labels(const shell::Args& args);

std::string tray_tooltip(const TrayLabels& labels, std::uint32_t unread_messages, std::uint32_t unread_notifications);

class Tray {
 public:
  explicit Tray(shell::Icon icon) : icon_(std::move(icon)) {}

  // Builds the menu and the icon with its handlers.
  Status install(shell::Shell& shell);
  // Sets the tooltip and swaps the image for the badge while anything is unread.
  void update_badge(shell::Shell& shell, std::uint32_t unread_messages, std::uint32_t unread_notifications);
  // Renames the menu's items and writes the tooltip of the last counts in the new texts.
  void set_labels(shell::Shell& shell, TrayLabels labels);

  // Whether a tray shows the icon, so that hiding a window leaves a way back.
  // The log says once why windows only minimise, and again when a tray returns.
  bool shown(shell::Shell& shell);

  static void on_menu_item(shell::Shell& shell, std::string_view id);
  static void on_icon_event(shell::Shell& shell, const shell::TrayEvent& event);

 private:
  const shell::Icon& badge();

  shell::Icon icon_;
  std::once_flag badge_once_;
  std::optional<shell::Icon> badge_;
  std::atomic<bool> missing_reported_{false};
  // Updates come from the command workers: one at a time, so the image shown follows the last count.
  std::mutex update_mutex_;
  std::optional<bool> badge_shown_;  // unknown until the first update
  TrayLabels labels_;
  std::uint32_t unread_messages_ = 0;
  std::uint32_t unread_notifications_ = 0;
};

}  // namespace kova
