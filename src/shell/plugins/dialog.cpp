// Dialogs: native message boxes and yes/no questions. The page's own alert and
// confirm reach the same boxes through the web view's script-dialog handling.
#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

OperationHandler box_operation(Shell& shell, MessageBoxKind kind, std::string default_title) {
  return [&shell, kind, default_title](const Call& call, Reply reply) {
    const Args args(call.args, call.command);
    auto message = args.string("message");
    if (!message) return reply(fail(message.error()));
    auto title = args.optional_string("title");
    if (!title) return reply(fail(title.error()));
    const bool yes = shell.show_message_box(title->value_or(default_title), *message, kind);
    reply(kind == MessageBoxKind::question ? nlohmann::json(yes) : nlohmann::json(nullptr));
  };
}

}  // namespace

PluginInit dialog_plugin() {
  return [](PluginContext& ctx) -> Status {
    const std::string& product = ctx.manifest.product_name;
    ctx.router.add_operation("dialog", "message", box_operation(ctx.shell, MessageBoxKind::message, product));
    ctx.router.add_operation("dialog", "ask", box_operation(ctx.shell, MessageBoxKind::question, product));
    return {};
  };
}

}  // namespace kova::shell
