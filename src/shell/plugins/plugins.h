#pragma once
// The shell's plug-ins. Each factory returns the plug-in's initialiser; the
// host registers them in its fixed order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/builder.h"

namespace kova::shell {

class StoreRegistry;

PluginInit opener_plugin();
PluginInit notification_plugin();
PluginInit global_shortcut_plugin();
PluginInit deep_link_plugin();
PluginInit fs_plugin();
PluginInit http_plugin();
PluginInit dialog_plugin();
PluginInit store_plugin(StoreRegistry& stores);
PluginInit window_state_plugin();
// second_launch runs on the main thread with the other launch's arguments and working folder.
using SecondLaunch = std::function<void(Shell&, const std::vector<std::string>& args, const std::string& cwd)>;
PluginInit single_instance_plugin(SecondLaunch on_second_launch);

}  // namespace kova::shell
