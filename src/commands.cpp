#include "commands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "main_window_away.h"
#include "manifest/manifest.h"
#include "session_file.h"
#include "shell/log.h"
#include "toast_overlay.h"
#include "tray.h"
#include "window_labels.h"

namespace kova {
namespace {

using nlohmann::json;
using shell::Args;
using shell::Shell;

// Deep links name the application's paths under this address.
constexpr std::string_view kAppLinkBase = "kova://app";

Result<json> null_or(const Status& status) {
  if (!status) return fail(status.error());
  return json(nullptr);
}

Result<json> get_session(HostServices& host) {
  auto id = host.session.get();
  if (!id) return fail(id.error());
  return *id ? json(**id) : json(nullptr);
}

Result<json> set_session(HostServices& host, const Args& args) {
  auto id = args.string("sessionId");
  if (!id) return fail(id.error());
  return null_or(host.session.set(*id));
}

Result<json> minimize_to_tray(HostServices& host, Shell& shell) {
  if (!shell.has_window(kMainWindow)) return fail("Window not found");
  return null_or(host.away.close(shell));
}

// An alert with no notification service to show it: a toast in the overlay,
// whose page shows the title as the sender and the body as the message.
Status show_in_overlay(HostServices& host, Shell& shell, const std::string& title, const std::string& body) {
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) {
    log::warn("No notification service on the session bus: notifications are shown in the overlay window");
  }
  static std::atomic<std::uint64_t> counter{0};
  ThemedToast toast{"notification-" + std::to_string(++counter), title, std::nullopt, body, ""};
  return host.overlay.show(shell, toast);
}

// An operating-system notification; the overlay shows it when no service can,
// also when the service went away since it was last asked.
Result<json> show_notification(HostServices& host, Shell& shell, const Args& args) {
  auto title = args.string("title");
  if (!title) return fail(title.error());
  auto body = args.string("body");
  if (!body) return fail(body.error());
  if (shell.has_notification_service()) {
    Status shown = shell.show_notification(*title, *body);
    if (shown || shell.has_notification_service()) return null_or(shown);
  }
  return null_or(show_in_overlay(host, shell, *title, *body));
}

Result<json> update_tray_badge(HostServices& host, Shell& shell, const Args& args) {
  auto messages = args.u32("unreadMessages");
  if (!messages) return fail(messages.error());
  auto notifications = args.u32("unreadNotifications");
  if (!notifications) return fail(notifications.error());
  host.tray.update_badge(shell, *messages, *notifications);
  return json(nullptr);
}

// The page hands over the tray's texts in the user's language, at start and on every change.
Result<json> set_tray_labels(HostServices& host, Shell& shell, const Args& args) {
  auto labels = read_tray_labels(args);
  if (!labels) return fail(labels.error());
  host.tray.set_labels(shell, std::move(*labels));
  return json(nullptr);
}

// The page hands over the words of the permission question and the right-click menu, at start
// and on every language change; every window, open or to come, uses them.
Result<json> set_window_labels(Shell& shell, const Args& args) {
  auto labels = read_window_labels(args);
  if (!labels) return fail(labels.error());
  shell.set_window_texts(std::move(labels->texts));
  log::info("The windows' own texts follow the page's language: " + labels->language);
  return json(nullptr);
}

Result<ThemedToast> read_toast(const Args& args) {
  auto id = args.string("id");
  if (!id) return fail(id.error());
  auto sender = args.string("senderName");
  if (!sender) return fail(sender.error());
  auto avatar = args.optional_string("senderAvatar");
  if (!avatar) return fail(avatar.error());
  auto content = args.string("content");
  if (!content) return fail(content.error());
  auto chat = args.string("chatId");
  if (!chat) return fail(chat.error());
  return ThemedToast{*id, *sender, *avatar, *content, *chat};
}

constexpr std::size_t kMaxAppPath = 512;

// ASCII only, whatever the process's locale says.
bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_path_character(char c) { return is_ascii_alnum(c) || std::string_view("-._~/").find(c) != std::string_view::npos; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Unreserved characters, "/" and %XX escapes, with at most one "#" before a fragment.
std::optional<std::string> character_problem(std::string_view path) {
  bool fragment = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '#' && !fragment) {
      fragment = true;
    } else if (c == '%') {
      if (i + 2 >= path.size() || !is_hex_digit(path[i + 1]) || !is_hex_digit(path[i + 2])) {
        return "expected two hexadecimal digits after \"%\"";
      }
      i += 2;
    } else if (!is_path_character(c)) {
      return "expected only letters, digits, \"-._~/\", %XX escapes and one \"#\"";
    }
  }
  return std::nullopt;
}

// What is wrong with a path of the application ("/g/owls/chat/3", "/profile#12"), or nothing.
std::optional<std::string> app_path_problem(std::string_view path) {
  if (!path.starts_with('/')) return "expected an application path starting with \"/\"";
  if (path.starts_with("//")) return "expected an application path, not a network address";
  if (path.size() > kMaxAppPath) return "expected at most " + std::to_string(kMaxAppPath) + " characters";
  if (path.find("..") != std::string_view::npos) return "expected no \"..\"";
  return character_problem(path);
}

// A click on an overlay toast: the main window comes forward on the path the
// page built, through the same event a kova:// link would send.
Result<json> open_chat(Shell& shell, const Args& args) {
  auto path = args.string("path");
  if (!path) return fail(path.error());
  if (auto problem = app_path_problem(*path)) return fail(args.invalid("path", *problem).text);
  if (!shell.has_window(kMainWindow)) return fail("Window not found");
  shell::show_and_focus(shell, kMainWindow);
  return null_or(shell.emit("deep-link", json(std::string(kAppLinkBase) + *path).dump()));
}

constexpr int kChatWindowWidth = 400;
constexpr int kChatWindowHeight = 600;
constexpr std::string_view kLargestId = "9223372036854775807";

// What is wrong with a chat id as the page writes it (a positive 64-bit id in
// decimal, without leading zeros, so one chat has one label), or nothing.
std::optional<std::string> chat_id_problem(std::string_view id) {
  const bool digits = !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) return "expected a chat id in decimal digits";
  if (id.front() == '0') return "expected a positive id without leading zeros";
  if (id.size() > kLargestId.size() || (id.size() == kLargestId.size() && id > kLargestId)) {
    return "expected a 64-bit id";
  }
  return std::nullopt;
}

shell::WindowConfig chat_window_config(Shell& shell, const std::string& chat_id) {
  shell::WindowConfig w;
  w.label = kChatWindowPrefix + chat_id;
  w.page = "chat/" + chat_id;  // not in the asset table: the main page answers, on this path
  w.title = kProductName;
  w.width = kChatWindowWidth;
  w.height = kChatWindowHeight;
  w.automatable = true;
  if (auto main = shell.window_placement(kMainWindow)) {
    const auto [x, y] = chat_window_position(*main, shell.primary_monitor());
    w.x = x;
    w.y = y;
  }
  return w;
}

// "Pop out chat": the chat alone in a small window beside the main one, or
// that window brought forward when the chat is already popped out.
Result<json> open_chat_window(Shell& shell, const Args& args) {
  auto chat_id = args.string("chatId");
  if (!chat_id) return fail(chat_id.error());
  if (auto problem = chat_id_problem(*chat_id)) return fail(args.invalid("chatId", *problem).text);
  const std::string label = kChatWindowPrefix + *chat_id;
  if (!shell.has_window(label)) {
    Status created = shell.create_window(chat_window_config(shell, *chat_id));
    // a second click can race the first; whichever created it, show that one
    if (created || !shell.has_window(label)) return null_or(created);
  }
  shell::show_and_focus(shell, label);
  return json(nullptr);
}

double usable_scale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

long long logical(long long physical, double scale) { return static_cast<long long>(static_cast<double>(physical) / scale); }

long long keep_within(long long value, long long screen, long long size) {
  return std::clamp(value, 0LL, std::max(0LL, screen - size));
}

}  // namespace

bool is_chat_window(std::string_view label) {
  return label.size() > std::string_view(kChatWindowPrefix).size() && label.starts_with(kChatWindowPrefix);
}

bool on_window_event(Shell& shell, MainWindowAway& away, std::string_view label, shell::WindowEvent event) {
  if (event == shell::WindowEvent::quit_requested) {
    if (label != kMainWindow) return false;
    shell.exit(0);
    return true;
  }
  if (event == shell::WindowEvent::minimize_requested) return label == kMainWindow && away.minimize(shell);
  if (is_chat_window(label)) return false;
  if (label == kMainWindow) {
    (void)away.close(shell);
  } else {
    (void)shell.hide_window(label);
  }
  return true;
}

std::pair<int, int> chat_window_position(const shell::WindowPlacement& main, const std::optional<shell::Monitor>& monitor) {
  const double scale = usable_scale(monitor ? monitor->scale : 1.0);
  long long x = logical(main.x, scale) + logical(main.width, scale) - kChatWindowWidth - 20;
  long long y = logical(main.y, scale) + 100;
  if (monitor) {
    x = keep_within(x, logical(monitor->width, scale), kChatWindowWidth);
    y = keep_within(y, logical(monitor->height, scale), kChatWindowHeight);
  }
  // only far-off placements with no monitor to keep them on can leave the int range
  const auto to_int = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  return {to_int(x), to_int(y)};
}

std::vector<std::pair<std::string, shell::HostCommand>> host_commands(HostServices& host) {
  return {
      {"get_session", [&host](Shell&, const Args&) { return get_session(host); }},
      {"set_session", [&host](Shell&, const Args& args) { return set_session(host, args); }},
      {"clear_session", [&host](Shell&, const Args&) { return null_or(host.session.clear()); }},
      {"minimize_to_tray", [&host](Shell& shell, const Args&) { return minimize_to_tray(host, shell); }},
      {"show_notification",
       [&host](Shell& shell, const Args& args) { return show_notification(host, shell, args); }},
      {"update_tray_badge",
       [&host](Shell& shell, const Args& args) { return update_tray_badge(host, shell, args); }},
      {"set_tray_labels", [&host](Shell& shell, const Args& args) { return set_tray_labels(host, shell, args); }},
      {"set_window_labels", [](Shell& shell, const Args& args) { return set_window_labels(shell, args); }},
      {"show_themed_toast",
       [&host](Shell& shell, const Args& args) -> Result<json> {
         auto toast = read_toast(args);
         if (!toast) return fail(toast.error());
         return null_or(host.overlay.show(shell, *toast));
       }},
      {"hide_toast_overlay", [&host](Shell& shell, const Args&) { return null_or(host.overlay.hide(shell)); }},
      {"open_chat", [](Shell& shell, const Args& args) { return open_chat(shell, args); }},
      {"open_chat_window", [](Shell& shell, const Args& args) { return open_chat_window(shell, args); }},
      // the quit path, as the tray's quit item takes it: the placement is saved on the way out
      {"quit_app",
       [](Shell& shell, const Args&) -> Result<json> {
         shell.exit(0);
         return json(nullptr);
       }},
  };
}

}  // namespace kova
