#include "commands.h"

#include <nlohmann/json.hpp>

#include "manifest/manifest.h"
#include "session_file.h"
#include "toast_overlay.h"
#include "tray.h"

namespace kova {
namespace {

using nlohmann::json;
using shell::Args;
using shell::Shell;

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

Result<json> minimize_to_tray(Shell& shell) {
  if (!shell.has_window(kMainWindow)) return fail("Window not found");
  return null_or(shell.hide_window(kMainWindow));
}

Result<json> show_notification(Shell& shell, const Args& args) {
  auto title = args.string("title");
  if (!title) return fail(title.error());
  auto body = args.string("body");
  if (!body) return fail(body.error());
  return null_or(shell.show_notification(*title, *body));
}

Result<json> update_tray_badge(HostServices& host, Shell& shell, const Args& args) {
  auto messages = args.u32("unreadMessages");
  if (!messages) return fail(messages.error());
  auto notifications = args.u32("unreadNotifications");
  if (!notifications) return fail(notifications.error());
  host.tray.update_badge(shell, *messages, *notifications);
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

// A click on an overlay toast: the main window comes forward on that chat,
// through the same event a kova:// link would send.
Result<json> open_chat(Shell& shell, const Args& args) {
  auto chat = args.string("chatId");
  if (!chat) return fail(chat.error());
  if (chat->empty() || chat->size() > 20 || chat->find_first_not_of("0123456789") != std::string::npos) {
    return fail(args.invalid("chatId", "expected a chat id in decimal").text);
  }
  if (!shell.has_window(kMainWindow)) return fail("Window not found");
  shell::show_and_focus(shell, kMainWindow);
  return null_or(shell.emit("deep-link", json("kova://app/messages/" + *chat).dump()));
}

}  // namespace

std::vector<std::pair<std::string, shell::HostCommand>> host_commands(HostServices& host) {
  return {
      {"get_session", [&host](Shell&, const Args&) { return get_session(host); }},
      {"set_session", [&host](Shell&, const Args& args) { return set_session(host, args); }},
      {"clear_session", [&host](Shell&, const Args&) { return null_or(host.session.clear()); }},
      {"minimize_to_tray", [](Shell& shell, const Args&) { return minimize_to_tray(shell); }},
      {"show_notification", [](Shell& shell, const Args& args) { return show_notification(shell, args); }},
      {"update_tray_badge",
       [&host](Shell& shell, const Args& args) { return update_tray_badge(host, shell, args); }},
      {"show_themed_toast",
       [&host](Shell& shell, const Args& args) -> Result<json> {
         auto toast = read_toast(args);
         if (!toast) return fail(toast.error());
         return null_or(host.overlay.show(shell, *toast));
       }},
      {"hide_toast_overlay", [&host](Shell& shell, const Args&) { return null_or(host.overlay.hide(shell)); }},
      {"open_chat", [](Shell& shell, const Args& args) { return open_chat(shell, args); }},
  };
}

}  // namespace kova
