/*
 * Takes a page's JSON message to the handler registered under its name, once the calling window's
 * permission is checked. Host commands are looked up first and go through run_in_worker_; other
 * names go to run_operation, which calls the plug-in's handler on the caller's thread. Errors
 * travel through the same Reply as results.
 */
#include "shell/ipc.h"

#include "shell/log.h"

namespace kova::shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kCommandPermission = "command:";

// "plugin:window|hide" -> "window:hide"
std::string permission_for(std::string_view command) {
  // The caller must have checked the prefix, as run_operation does; substr throws on a shorter
  // text.
  std::string p(command.substr(kPluginPrefix.size()));
  const auto bar = p.find('|');
  if (bar != std::string::npos) p[bar] = ':';
  return p;
}

}  // namespace

// Registering a name again replaces its handler.
void IpcRouter::add_command(std::string name, CommandHandler handler) {
  commands_.insert_or_assign(std::move(name), std::move(handler));
}

void IpcRouter::add_operation(std::string_view plugin, std::string_view op, OperationHandler handler) {
  operations_.insert_or_assign(std::string(kPluginPrefix) + std::string(plugin) + "|" + std::string(op),
                               std::move(handler));
}

void IpcRouter::dispatch(std::string_view window, nlohmann::json message, Reply reply) const {
  if (!message.is_object()) return reply(fail("IPC message must be a JSON object"));
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return reply(fail("IPC message names no command"));
  }
  Call call{std::string(window), cmd->get<std::string>(), nlohmann::json::object()};
  // Missing or null args leave the empty object set above, so handlers can rely on an object.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return reply(fail("arguments of command `" + call.command + "` must be a JSON object"));
    call.args = std::move(*args);
  }

  if (const auto command = commands_.find(call.command); command != commands_.end()) {
    const std::string permission = std::string(kCommandPermission) + call.command;
    if (!permissions_.allows(call.window, permission)) {
      return reply(fail(permission + " not allowed for window \"" + call.window + "\""));
    }
    log::debug("host command " + call.command + " from " + call.window);
    // The task keeps a reference into commands_, so the router must outlive it. Adding other
    // commands does not move the entry, but registering this name again would overwrite a handler
    // that may be running.
    const CommandHandler& handler = command->second;
    run_in_worker_([&handler, call = std::move(call), reply = std::move(reply)] {
      reply(handler(Args(call.args, call.command)));
    });
    return;
  }
  run_operation(std::move(call), std::move(reply));
}

void IpcRouter::run_operation(Call call, Reply reply) const {
  const auto op = operations_.find(call.command);
  if (!call.command.starts_with(kPluginPrefix) || op == operations_.end()) {
    return reply(fail("command " + call.command + " not found"));
  }
  const std::string permission = permission_for(call.command);
  if (!permissions_.allows(call.window, permission)) {
    return reply(fail(permission + " not allowed for window \"" + call.window + "\""));
  }
  op->second(call, std::move(reply));
}

}  // namespace kova::shell
