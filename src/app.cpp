#include "app.h"

#include "manifest/manifest.h"
#include "shell/builder.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/store_registry.h"

namespace kova {
namespace {

// Closing a window only hides it; the tray's quit item is the way out.
bool on_window_event(shell::Shell& shell, std::string_view label, shell::WindowEvent event) {
  if (event != shell::WindowEvent::close_requested) return false;
  (void)shell.hide_window(label);
  return true;
}

void on_second_launch(shell::Shell& shell, const std::vector<std::string>&, const std::string&) {
  shell::show_and_focus(shell, kMainWindow);
}

}  // namespace

Result<int> run(std::vector<std::string> args) {
  const shell::Manifest& manifest = product_manifest();
  shell::StoreRegistry stores(shell::app_data_folder(manifest.identifier));

  shell::Builder builder;
  builder.plugin("opener", shell::opener_plugin())
      .plugin("notification", shell::notification_plugin())
      .plugin("global-shortcut", shell::global_shortcut_plugin())
      .plugin("deep-link", shell::deep_link_plugin())
      .plugin("fs", shell::fs_plugin())
      .plugin("http", shell::http_plugin())
      .plugin("dialog", shell::dialog_plugin())
      .plugin("store", shell::store_plugin(stores))
      .plugin("window-state", shell::window_state_plugin())
      .plugin("single-instance", shell::single_instance_plugin(on_second_launch))
      .on_window_event(on_window_event)
      .setup([](shell::Shell&) { return Status::success(); });
  return builder.run(manifest, std::move(args));
}

}  // namespace kova
