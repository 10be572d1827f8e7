// Operating-system notifications; the page's Notification shows one too.
#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

// Takes the place of the web view's Notification. Permission reads as granted from the start, so
// pages that check it first go straight on. Only title and body reach the host, a missing body as
// an empty string; a constructor cannot return the outcome, so a failure goes to the console.
constexpr const char* kPageScript = R"JS((() => {
  class HostNotification extends EventTarget {
    static permission = 'granted';
    static requestPermission() { return Promise.resolve('granted'); }
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = String(options.body ?? '');
      window.__KOVA__.invoke('plugin:notification|notify', { title: this.title, body: this.body })
        .catch((error) => console.error(error));
    }
    close() {}
  }
  window.Notification = HostNotification;
})();)JS";

}  // namespace

PluginInit notification_plugin() {
  return [](PluginContext& ctx) -> Status {
    ctx.page_scripts.emplace_back(kPageScript);
    Shell& shell = ctx.shell;
    auto run_in_worker = ctx.run_in_worker;
    ctx.router.add_operation("notification", "notify", [&shell, run_in_worker](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto title = args.string("title");
      if (!title) return reply(fail(title.error()));
      auto body = args.optional_string("body");
      if (!body) return reply(fail(body.error()));
      // The task owns title, body and reply, since it may run after this handler has returned and
      // call is gone. The page is answered from inside the task, once the outcome is known.
      run_in_worker([&shell, title = *title, body = body->value_or(""), reply = std::move(reply)] {
        const Status shown = shell.show_notification(title, body);
        reply(shown ? Result<nlohmann::json>(nlohmann::json(nullptr)) : Result<nlohmann::json>(fail(shown.error())));
      });
    });
    // Matches the 'granted' that the page script reports.
    ctx.router.add_operation("notification", "is_permission_granted",
                             [](const Call&, Reply reply) { reply(nlohmann::json(true)); });
    return {};
  };
}

}  // namespace kova::shell
