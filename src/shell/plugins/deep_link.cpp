// Deep links: the link a cold start was given is kept as the current link.
// The scheme itself is registered with the desktop by the program's .desktop
// entry (installed with the program).
#include <memory>

#include "shell/plugins/plugins.h"

namespace kova::shell {

PluginInit deep_link_plugin() {
  return [](PluginContext& ctx) -> Status {
    std::optional<std::string> current;
    if (ctx.args.size() > 1) current = ctx.args[1];
    ctx.router.add_operation("deep-link", "get_current", [current](const Call&, Reply reply) {
      reply(current ? nlohmann::json::array({*current}) : nlohmann::json(nullptr));
    });
    return {};
  };
}

}  // namespace kova::shell
