// Window placement: restored when a window is created, saved when the program exits.
#include "shell/log.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/window_state.h"

namespace kova::shell {

PluginInit window_state_plugin() {
  return [](PluginContext& ctx) -> Status {
    const auto file = ctx.app_data / kWindowStateFile;
    Shell& shell = ctx.shell;
    ctx.on_window_created.push_back([&shell, file](std::string_view label) {
      const auto states = read_window_states(file);
      const auto saved = states.find(std::string(label));
      if (saved != states.end()) (void)shell.apply_placement(label, saved->second);
    });
    ctx.on_exit.push_back([&shell, file] {
      auto states = read_window_states(file);  // keeps windows that did not exist this time
      for (const auto& label : shell.window_labels()) {
        if (auto placement = shell.window_placement(label)) states[label] = *placement;
      }
      if (Status s = write_window_states(file, states); !s) log::error("failed to save window state: " + s.error());
    });
    ctx.router.add_operation("window-state", "filename",
                             [](const Call&, Reply reply) { reply(nlohmann::json(kWindowStateFile)); });
    return {};
  };
}

}  // namespace kova::shell
