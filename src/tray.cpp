#include "tray.h"

#include "manifest/manifest.h"
#include "shell/log.h"
#include "tray_badge.h"

namespace kova {

std::string tray_tooltip(std::uint32_t unread_messages, std::uint32_t unread_notifications) {
  if (unread_messages == 0 && unread_notifications == 0) return kProductName;
  return std::string(kProductName) + " - " + std::to_string(unread_messages) + " messages, " +
         std::to_string(unread_notifications) + " notifications";
}

Status Tray::install(shell::Shell& shell) {
  shell::TrayConfig config;
  config.id = kTrayId;
  config.icon = icon_;
  config.tooltip = kProductName;
  config.menu = {{"show", "Show KOVA"}, {"", ""}, {"quit", "Quit KOVA"}};
  config.menu_on_left_click = false;
  config.on_menu_item = [&shell](std::string_view id) { on_menu_item(shell, id); };
  config.on_icon_event = [&shell](const shell::TrayEvent& event) { on_icon_event(shell, event); };
  return shell.create_tray(std::move(config));
}

bool Tray::shown(shell::Shell& shell) {
  const bool shown = shell.has_tray(kTrayId) && shell.is_tray_shown(kTrayId);
  if (!shown && !missing_reported_.exchange(true)) {
    log::warn("No tray shows the KOVA icon (no StatusNotifierItem host, no XEmbed tray): closing the main window "
              "minimises it instead of hiding it");
  } else if (shown && missing_reported_.exchange(false)) {
    log::info("A tray shows the KOVA icon again: closing the main window hides it to the tray");
  }
  return shown;
}

void Tray::on_menu_item(shell::Shell& shell, std::string_view id) {
  if (id == "quit") return shell.exit(0);
  if (id == "show" && shell.has_window(kMainWindow)) shell::show_and_focus(shell, kMainWindow);
}

void Tray::on_icon_event(shell::Shell& shell, const shell::TrayEvent& event) {
  const bool left_release = event.kind == shell::TrayEvent::Kind::click && event.button == shell::MouseButton::left &&
                            event.state == shell::ButtonState::up;
  if (left_release && shell.has_window(kMainWindow)) shell::show_and_focus(shell, kMainWindow);
}

const shell::Icon& Tray::badge() {
  std::call_once(badge_once_, [this] { badge_ = paint_badge(icon_); });
  return *badge_;
}

// Every incoming message updates the counts; the image changes only between none and some unread,
// so it is handed to the tray only then (a new image is a new PNG file for a StatusNotifierItem).
void Tray::update_badge(shell::Shell& shell, std::uint32_t unread_messages, std::uint32_t unread_notifications) {
  if (!shell.has_tray(kTrayId)) return;
  const bool unread = unread_messages > 0 || unread_notifications > 0;
  std::lock_guard lock(update_mutex_);
  (void)shell.set_tray_tooltip(kTrayId, tray_tooltip(unread_messages, unread_notifications));
  if (badge_shown_ == unread) return;
  if (shell.set_tray_icon(kTrayId, unread ? badge() : icon_)) badge_shown_ = unread;
}

}  // namespace kova
