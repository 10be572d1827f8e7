/*
 * Keeps the tray icon, its menu and its tooltip in step with the unread counts and the page's
 * texts. Texts checked by read_tray_labels go to set_labels and counts go to update_badge; each
 * stores what it was given under update_mutex_, so either can rebuild the tooltip from the other's
 * last value. The tray must be installed first: until it exists both return early and store
 * nothing.
 */
#include "tray.h"

#include "manifest/manifest.h"
#include "page_texts.h"
#include "shell/args.h"
#include "shell/log.h"
#include "tray_badge.h"

namespace kova {
namespace {

constexpr std::string_view kMessages = "{messages}";
constexpr std::string_view kNotifications = "{notifications}";

// Resumes after each match, so matches never overlap. `part` must not be empty, or the search
// would find the same place for ever.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The placeholder must be in the text: with find giving npos, replace throws std::out_of_range.
// read_tray_labels and the default texts keep this rule.
void replace_once(std::string& text, std::string_view placeholder, std::uint32_t count) {
  text.replace(text.find(placeholder), placeholder.size(), std::to_string(count));
}

}  // namespace

Result<TrayLabels> read_tray_labels(const shell::Args& args) {
  auto show = read_page_text(args, "show", kMaxLabelBytes);
  if (!show) return fail(show.error());
  auto quit = read_page_text(args, "quit", kMaxLabelBytes);
  if (!quit) return fail(quit.error());
  auto unread = read_page_text(args, "unreadTooltip", kMaxLabelBytes);
  if (!unread) return fail(unread.error());
  // A second "{messages}" would stay in the tooltip as it is, and a missing one would make
  // replace_once throw.
  if (occurrences(*unread, kMessages) != 1 || occurrences(*unread, kNotifications) != 1) {
    return args.invalid("unreadTooltip", "expected \"{messages}\" and \"{notifications}\" once each");
  }
  return TrayLabels{*show, *quit, *unread};
}

std::string tray_tooltip(const TrayLabels& labels, std::uint32_t unread_messages, std::uint32_t unread_notifications) {
  if (unread_messages == 0 && unread_notifications == 0) return kProductName;
  std::string tooltip = labels.unread_tooltip;
  // With the default texts, counts of 3 and 0 give "KOVA - 3 messages, 0 notifications".
  replace_once(tooltip, kMessages, unread_messages);
  replace_once(tooltip, kNotifications, unread_notifications);
  return tooltip;
}

Status Tray::install(shell::Shell& shell) {
  shell::TrayConfig config;
  config.id = kTrayId;
  config.icon = icon_;
  config.tooltip = kProductName;
  // on_menu_item compares these ids and set_labels addresses the items by them, so they must
  // change together.
  config.menu = {{"show", labels_.show}, {"", ""}, {"quit", labels_.quit}};
  config.menu_on_left_click = false;
  // Both handlers hold the shell by reference, so it must outlive the tray.
  config.on_menu_item = [&shell](std::string_view id) { on_menu_item(shell, id); };
  config.on_icon_event = [&shell](const shell::TrayEvent& event) { on_icon_event(shell, event); };
  return shell.create_tray(std::move(config));
}

bool Tray::shown(shell::Shell& shell) {
  const bool shown = shell.has_tray(kTrayId) && shell.is_tray_shown(kTrayId);
  // exchange returns the old value, so each change is logged once, and a tray that was there from
  // the start logs nothing.
  if (!shown && !missing_reported_.exchange(true)) {
    log::warn("No tray shows the KOVA icon (no StatusNotifierItem host, no XEmbed tray): closing the main window "
              "does not hide it to the tray");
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
  // Only the release counts, so the press of the same click does not show the window too.
  const bool left_release = event.kind == shell::TrayEvent::Kind::click && event.button == shell::MouseButton::left &&
                            event.state == shell::ButtonState::up;
  if (left_release && shell.has_window(kMainWindow)) shell::show_and_focus(shell, kMainWindow);
}

const shell::Icon& Tray::badge() {
  // Painted at first need and never again, so the returned reference stays good as long as the
  // Tray.
  std::call_once(badge_once_, [this] { badge_ = paint_badge(icon_); });
  return *badge_;
}

// Every incoming message updates the counts; the image changes only between none and some unread,
// so it is handed to the tray only then (a new image is a new PNG file for a StatusNotifierItem).
void Tray::update_badge(shell::Shell& shell, std::uint32_t unread_messages, std::uint32_t unread_notifications) {
  if (!shell.has_tray(kTrayId)) return;
  const bool unread = unread_messages > 0 || unread_notifications > 0;
  std::lock_guard lock(update_mutex_);
  unread_messages_ = unread_messages;
  unread_notifications_ = unread_notifications;
  (void)shell.set_tray_tooltip(kTrayId, tray_tooltip(labels_, unread_messages, unread_notifications));
  // The empty optional differs from both true and false, so the first update always sets an image.
  // Counts of 0, 3, 5, 0 set it three times; 5 changes nothing.
  if (badge_shown_ == unread) return;
  // Recorded only on success, so the next update tries a failed change again.
  if (shell.set_tray_icon(kTrayId, unread ? badge() : icon_)) badge_shown_ = unread;
}

void Tray::set_labels(shell::Shell& shell, TrayLabels labels) {
  if (!shell.has_tray(kTrayId)) return;
  std::lock_guard lock(update_mutex_);
  labels_ = std::move(labels);
  (void)shell.set_tray_menu_text(kTrayId, "show", labels_.show);
  (void)shell.set_tray_menu_text(kTrayId, "quit", labels_.quit);
  (void)shell.set_tray_tooltip(kTrayId, tray_tooltip(labels_, unread_messages_, unread_notifications_));
}

}  // namespace kova
