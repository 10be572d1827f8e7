// Builder::run for the GTK backend: initialise GTK, the plug-ins in order,
// the commands, then run the event loop.
#include <gtk/gtk.h>
#include <glib-unix.h>
#include <sodium.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "shell/builder.h"
#include "shell/core_operations.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/shutdown.h"
#include "shell/log.h"
#include "shell/user_folders.h"
#include "shell/worker_pool.h"

namespace kova::shell {

namespace {

// SIGTERM and SIGINT take the same path as the tray's quit item: the loop
// ends, state is saved and the process exits with code 0.
void quit_on_signals(Shell& shell) {
  // GLib runs these handlers from the main loop, not in signal context, so they may call ordinary
  // shell code.
  for (const int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          static_cast<Shell*>(data)->exit(0);
          return G_SOURCE_REMOVE;
        },
        &shell);
  }
}

}  // namespace

Result<int> Builder::run(const Manifest& manifest, std::vector<std::string> args) {
  // Global shortcuts and window placement need X11; Wayland sessions run us through XWayland.
  gdk_set_allowed_backends("x11");
  // The backend choice above has to come before this call, which opens the display. Unlike
  // gtk_init, it reports failure instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("cannot open a display: set DISPLAY to a running X server (or run under Xvfb)");
  }
  // A result of 1 means already initialised, so only a negative one is a failure.
  if (sodium_init() < 0) return fail("libsodium failed to initialise");
  gtk::remember_main_thread();

  // Declared before the router and the shell, and so destroyed after them: the lambdas below hold
  // a reference to the pool.
  WorkerPool workers(4);
  IpcRouter router(manifest.permissions, [&workers](Task task) { workers.post(std::move(task)); });
  std::vector<std::string> page_scripts;
  std::vector<std::function<void()>> on_exit;
  std::vector<std::function<void(std::string_view)>> on_window_created;
  const auto app_data = app_data_folder(manifest.identifier);

  gtk::GtkShell shell(manifest, router, page_scripts, window_event_, app_data);
  PluginContext context{shell,        router,
                        manifest,     app_data,
                        std::move(args), [&workers](Task task) { workers.post(std::move(task)); },
                        page_scripts, on_exit,
                        on_window_created};
  // Plug-ins start in the order they were added, and the first failure ends the run before the
  // loop and the manifest's windows.
  for (auto& plugin : plugins_) {
    if (Status s = plugin.init(context); !s) return fail("plug-in " + plugin.name + " failed to initialise: " + s.error());
  }
  for (auto& [name, handler] : commands_) {
    // The handler is copied into the command, while the shell is held by reference and must
    // outlive the router's last call.
    router.add_command(name, [&shell, handler](const Args& args) { return handler(shell, args); });
  }
  add_core_operations(router, shell);
  shell.start();
  quit_on_signals(shell);

  // run_loop gives back only an exit code, so the callback leaves its error text here for after
  // the loop.
  std::optional<std::string> fatal;
  const int code = shell.run_loop([&] {
    for (const auto& window : manifest.windows) {
      if (Status s = shell.create_window(window); !s) {
        fatal = "failed to create window " + window.label + ": " + s.error();
        // Leaves the callback as well, so no further window is created and setup does not run.
        return shell.exit(1);
      }
      for (auto& hook : on_window_created) hook(window.label);
    }
    if (!setup_) return;
    if (Status s = setup_(shell); !s) {
      fatal = "setup failed: " + s.error();
      shell.exit(1);
    }
  });
  // Exit hooks run while the shell, the router and the workers still exist, and before the wait
  // for running commands.
  for (auto& hook : on_exit) hook();
  if (!gtk::finish_running_commands(workers, std::chrono::seconds(5))) {
    log::warn("Exiting while a host command is still running");
    // Skips the destructors of the locals above, which the command still running may be using. The
    // process ends here with the loop's code, so a fatal text is not returned.
    std::_Exit(code);
  }
  if (fatal) return fail(*fatal);
  return code;
}

}  // namespace kova::shell
