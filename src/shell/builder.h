#pragma once
// Assembles the application: plug-ins in order, host commands, the
// window-event handler and the setup hook; then builds from the manifest and
// runs the event loop.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ipc.h"
#include "shell/manifest.h"
#include "shell/result.h"
#include "shell/shell.h"

namespace kova::shell {

// close_requested: the window's close button, a page's close, a WebDriver
// close. quit_requested: the person pressed Ctrl+Q in the window.
enum class WindowEvent { close_requested, minimize_requested, quit_requested };

// Returns true to cancel the event's default action (for a close request: the close; for a
// minimise request: the minimise).
using WindowEventHandler = std::function<bool(Shell&, std::string_view label, WindowEvent)>;
using SetupHook = std::function<Status(Shell&)>;

// What a plug-in may touch while it initialises.
struct PluginContext {
  Shell& shell;
  IpcRouter& router;
  const Manifest& manifest;
  std::filesystem::path app_data;             // per-user application-data folder
  std::vector<std::string> args;              // the process's argument list
  std::function<void(Task)> run_in_worker;    // for operations that may block
  std::vector<std::string>& page_scripts;     // injected into every page at document start
  std::vector<std::function<void()>>& on_exit;
  std::vector<std::function<void(std::string_view label)>>& on_window_created;
};

using PluginInit = std::function<Status(PluginContext&)>;

// A host command: runs on a worker thread with the shell and its decoded arguments.
using HostCommand = std::function<Result<nlohmann::json>(Shell&, const Args&)>;

struct PluginEntry {
  std::string name;
  PluginInit init;
};

class Builder {
 public:
  Builder& plugin(std::string name, PluginInit init) {
    plugins_.push_back({std::move(name), std::move(init)});
    return *this;
  }
  Builder& command(std::string name, HostCommand handler) {
    commands_.emplace_back(std::move(name), std::move(handler));
    return *this;
  }
  Builder& on_window_event(WindowEventHandler handler) {
    window_event_ = std::move(handler);
    return *this;
  }
  Builder& setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
  }

  // Builds and runs; the result is the exit code, or an error naming the
  // failure (a plug-in that fails to initialise, a failing setup hook).
  Result<int> run(const Manifest& manifest, std::vector<std::string> args);

  const std::vector<PluginEntry>& plugins() const { return plugins_; }

 private:
  std::vector<PluginEntry> plugins_;
  std::vector<std::pair<std::string, HostCommand>> commands_;
  WindowEventHandler window_event_;
  SetupHook setup_;
};

}  // namespace kova::shell
