/*
 * Builds the services the application shares, wires them into the shell and runs its event loop.
 * The session file, tray, overlay and away state are locals of the run, reached by reference from
 * the commands, the window-event handler and the setup hook, so they must outlive the loop.
 */
#include "app.h"

#include "commands.h"
#include "main_window_away.h"
#include "manifest/manifest.h"
#include "protocol.h"
#include "session_file.h"
#include "shell/builder.h"
#include "shell/data_protection.h"
#include "shell/keyring.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/store_registry.h"
#include "shell/user_folders.h"
#include "shortcuts.h"
#include "toast_overlay.h"
#include "tray.h"

namespace kova {

Result<int> run(std::vector<std::string> args) {
  // Start-up ends here with the addresses' own error, before any store, tray or overlay object is
  // made.
  if (const auto& addresses = run_time_addresses(); !addresses) return Error{addresses.error()};
  const shell::Manifest& manifest = product_manifest();
  const auto app_data = shell::app_data_folder(manifest.identifier);
  // One registry serves both the session file and the store plug-in.
  shell::StoreRegistry stores(app_data);
  const auto protection = shell::user_data_protection(app_data, manifest.identifier, shell::user_keyring());
  SessionFile session(stores, *protection);
  Tray tray(manifest.icon);
  ToastOverlay overlay;
  MainWindowAway away(tray);
  HostServices services{session, tray, overlay, away};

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
      .plugin("single-instance", shell::single_instance_plugin(on_second_launch));
  for (auto& [name, command] : host_commands(services)) builder.command(name, command);
  builder
      .on_window_event([&away](shell::Shell& shell, std::string_view label, shell::WindowEvent event) {
        return on_window_event(shell, away, label, event);
      })
      .setup([&tray, &overlay](shell::Shell& shell) -> Status {
    shell.on_subscribe([&overlay, &shell](std::string_view label, std::string_view event) {
      overlay.page_listens(shell, label, event);
    });
    // A tray that cannot be installed ends the hook with its error, so the toggle shortcut is
    // registered only once the tray is in place.
    if (Status installed = tray.install(shell); !installed) return installed;
    register_toggle_shortcut(shell);
    return {};
  });
  return builder.run(manifest, std::move(args));
}

}  // namespace kova
