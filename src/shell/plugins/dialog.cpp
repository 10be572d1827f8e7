// Dialogs: native message boxes and yes/no questions. The page's own alert and
// confirm reach the same boxes through the web view's script-dialog handling.
#include <gtk/gtk.h>

#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

bool run_box(const std::string& title, const std::string& message, bool question) {
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                          question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  const int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return answer == GTK_RESPONSE_YES || answer == GTK_RESPONSE_OK;
}

OperationHandler box_operation(bool question, std::string default_title) {
  return [question, default_title](const Call& call, Reply reply) {
    const Args args(call.args, call.command);
    auto message = args.string("message");
    if (!message) return reply(fail(message.error()));
    auto title = args.optional_string("title");
    if (!title) return reply(fail(title.error()));
    const bool yes = run_box(title->value_or(default_title), *message, question);
    reply(question ? nlohmann::json(yes) : nlohmann::json(nullptr));
  };
}

}  // namespace

PluginInit dialog_plugin() {
  return [](PluginContext& ctx) -> Status {
    ctx.router.add_operation("dialog", "message", box_operation(false, ctx.manifest.product_name));
    ctx.router.add_operation("dialog", "ask", box_operation(true, ctx.manifest.product_name));
    return {};
  };
}

}  // namespace kova::shell
