// Global shortcuts: the host registers its own; pages do not register any.
#include "shell/plugins/plugins.h"

namespace kova::shell {

PluginInit global_shortcut_plugin() {
  return [](PluginContext&) -> Status { return {}; };
}

}  // namespace kova::shell
