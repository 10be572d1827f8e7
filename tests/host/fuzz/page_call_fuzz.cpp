// libFuzzer target for the host's script-message entry: the bytes are the text a page posts. They
// go the way a posted call goes in the program (read_page_call, then the router with the host's
// commands and core window operations over the in-memory shell, for the main window, which may
// call them all) and come back as the script that answers the page. Any bytes must end either in
// a refusal with a fixed text or in exactly one answer, whose script is valid UTF-8 — never a
// crash, an exception or a call left unanswered.
#include <glib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "commands.h"
#include "fake_shell.h"
#include "main_window_away.h"
#include "session_file.h"
#include "shell/core_operations.h"
#include "shell/data_protection.h"
#include "shell/gtk/page_calls.h"
#include "shell/ipc.h"
#include "shell/plugins/store_registry.h"
#include "toast_overlay.h"
#include "tray.h"

namespace {

using namespace kova;

struct Harness {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kova-page-call-fuzz-" + std::to_string(::getpid()));
  testing::FakeShell shell;
  shell::StoreRegistry stores{folder};
  std::unique_ptr<shell::DataProtection> protection = shell::data_protection_with_key(std::string(32, 'k'));
  SessionFile session{stores, *protection};
  Tray tray{shell::Icon{2, 2, std::vector<std::uint8_t>(16, 7)}};
  ToastOverlay overlay;
  MainWindowAway away{tray};
  HostServices services{session, tray, overlay, away};
  shell::Permissions permissions;
  shell::IpcRouter router{permissions, [](shell::Task task) { task(); }};

  Harness() {
    std::filesystem::create_directories(folder);
    std::set<std::string, std::less<>> granted{"window:*", "event:*"};
    for (auto& entry : host_commands(services)) {
      granted.insert("command:" + entry.first);
      router.add_command(entry.first, [this, command = entry.second](const shell::Args& args) { return command(shell, args); });
    }
    permissions.grant("main", granted);
    shell::add_core_operations(router, shell);
    shell.on_subscribe([this](std::string_view label, std::string_view event) { overlay.page_listens(shell, label, event); });
    shell::WindowConfig main;
    main.label = "main";
    (void)shell.create_window(main);
  }

  ~Harness() { std::filesystem::remove_all(folder); }
};

bool is_utf8(const std::string& text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  harness.shell.events.clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = shell::gtk::read_page_call(text);
  if (!call) {
    if (call.error().empty() || !is_utf8(call.error())) std::abort();
    return 0;
  }
  int answers = 0;
  harness.router.dispatch("main", std::move(call->message), [&](Result<nlohmann::json> result) {
    ++answers;
    if (!is_utf8(shell::gtk::answer_script(call->id, result))) std::abort();
  });
  if (answers != 1) std::abort();
  return 0;
}
