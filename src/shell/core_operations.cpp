/*
 * Registers the window and event operations that a page can call, and parses channel references.
 * The handlers call a Shell method and pass its outcome to reply, as JSON or as an error. Window
 * operations and subscriptions act on call.window, so a page's arguments cannot name another
 * window. The handlers keep a reference to the shell, which must outlive their use by the router.
 */
#include "shell/core_operations.h"

#include <charconv>

namespace kova::shell {
namespace {

Result<nlohmann::json> done(const Status& status) {
  if (!status) return fail(status.error());
  return nlohmann::json(nullptr);
}

// The member pointer lets one handler body serve the Shell methods that take a label and return a
// Status. Queries that return a value need their own handlers below.
void add_window_operation(IpcRouter& router, Shell& shell, std::string_view op,
                          Status (Shell::*action)(std::string_view)) {
  router.add_operation("window", op, [&shell, action](const Call& call, Reply reply) {
    reply(done((shell.*action)(call.window)));
  });
}

}  // namespace

std::optional<std::uint64_t> channel_id(const nlohmann::json& value) {
  constexpr std::string_view prefix = "__CHANNEL__:";
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (!text.starts_with(prefix)) return std::nullopt;
  std::uint64_t id = 0;
  const char* begin = text.data() + prefix.size();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, id);
  // "__CHANNEL__:42" gives 42. "42x" after the prefix stops before the end, an empty or negative
  // number has no digits to read, and one beyond 64 bits sets ec; these give nullopt.
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return id;
}

void add_core_operations(IpcRouter& router, Shell& shell) {
  add_window_operation(router, shell, "show", &Shell::show_window);
  add_window_operation(router, shell, "hide", &Shell::hide_window);
  add_window_operation(router, shell, "set_focus", &Shell::focus_window);
  add_window_operation(router, shell, "minimize", &Shell::request_minimize);
  add_window_operation(router, shell, "maximize", &Shell::maximize_window);
  add_window_operation(router, shell, "unmaximize", &Shell::unmaximize_window);
  add_window_operation(router, shell, "start_dragging", &Shell::start_dragging);
  add_window_operation(router, shell, "close", &Shell::request_close);
  router.add_operation("window", "is_maximized", [&shell](const Call& call, Reply reply) {
    auto maximized = shell.is_maximized(call.window);
    if (!maximized) return reply(fail(maximized.error()));
    reply(nlohmann::json(*maximized));
  });
  router.add_operation("window", "is_visible", [&shell](const Call& call, Reply reply) {
    auto visible = shell.is_visible(call.window);
    if (!visible) return reply(fail(visible.error()));
    reply(nlohmann::json(*visible));
  });

  for (const bool listen : {true, false}) {
    // The flag is captured by value because the handler runs long after the loop variable is gone.
    router.add_operation("event", listen ? "listen" : "unlisten", [&shell, listen](const Call& call, Reply reply) {
      auto event = Args(call.args, call.command).string("event");
      if (!event) return reply(fail(event.error()));
      if (listen) {
        shell.subscribe(call.window, *event);
      } else {
        shell.unsubscribe(call.window, *event);
      }
      reply(nlohmann::json(nullptr));
    });
  }
  router.add_operation("event", "emit", [&shell](const Call& call, Reply reply) {
    const Args args(call.args, call.command);
    auto event = args.string("event");
    if (!event) return reply(fail(event.error()));
    const auto* payload = args.find("payload");
    // The event carries its payload as JSON text. An absent payload and an explicit null both
    // become "null", so listeners cannot tell them apart.
    reply(done(shell.emit(*event, payload != nullptr ? payload->dump() : "null")));
  });
}

}  // namespace kova::shell
