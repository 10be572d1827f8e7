// Single instance: the first launch takes the launches that follow; a second
// launch hands its arguments and working folder to the running one and ends.
#include <cstdlib>
#include <filesystem>

#include "shell/plugins/plugins.h"

namespace kova::shell {

PluginInit single_instance_plugin(SecondLaunch on_second_launch) {
  return [on_second_launch](PluginContext& ctx) -> Status {
    std::error_code ignored;
    const LaunchMessage launch{ctx.args, std::filesystem::current_path(ignored).string()};
    const auto handed_over = ctx.shell.hand_over_launch(launch);
    if (!handed_over) return fail(handed_over.error());
    if (*handed_over) std::exit(0);
    return ctx.shell.listen_for_launches([&shell = ctx.shell, on_second_launch](const LaunchMessage& later) {
      on_second_launch(shell, later.args, later.cwd);
    });
  };
}

}  // namespace kova::shell
