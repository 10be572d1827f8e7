/*
 * Builds the host's services on a fake shell and lets a test run a host command directly by its
 * name. Setup empties the folder, creates the main window, connects the overlay to subscriptions
 * and then fills the command table. From there a call goes straight to the command with its JSON
 * arguments, with no router or permission check in between.
 */
#pragma once
// A host with its services over the in-memory shell and a temporary
// application-data folder; the main window exists, commands are called by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "fake_shell.h"
#include "main_window_away.h"
#include "session_file.h"
#include "toast_overlay.h"
#include "tray.h"

namespace kova::testing {

inline shell::Icon solid_icon(int size) {
  // Four bytes per pixel, so size 32 gives 4096 bytes, each 7. The cast comes first so that the
  // whole product is computed as size_t.
  return {size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 7)};
}

class Host : public ::testing::Test {
 protected:
  static std::filesystem::path test_folder() {
    return std::filesystem::temp_directory_path() /
           ("kova-host-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  void SetUp() override {
    std::filesystem::remove_all(folder_);
    shell_.create_window(main_config());
    // Set before the subscription below, so that the handler is in place when the overlay page
    // subscribes.
    shell_.on_subscribe([this](std::string_view label, std::string_view event) { overlay_.page_listens(shell_, label, event); });
    shell_.subscribe("toast-overlay", "new-toast");  // the overlay page listens
    for (auto& [name, command] : host_commands(services_)) commands_.emplace(name, command);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static shell::WindowConfig main_config() {
    shell::WindowConfig c;
    c.label = "main";
    return c;
  }

  // An unknown name throws from at() instead of coming back as a failed Result.
  Result<nlohmann::json> call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    return commands_.at(name)(shell_, shell::Args(args, name));
  }

  // Each case puts one bad value into an otherwise sound set of arguments: the command must refuse
  // it, naming the key and the problem.
  using Refusal = std::tuple<const char*, nlohmann::json, const char*>;
  // Each row starts from a fresh copy of the sound arguments, so an earlier bad value cannot cause
  // a later refusal. A command that accepts a bad value ends this helper at that row, but not the
  // calling test.
  void expect_refusals(const std::string& command, const nlohmann::json& sound, const std::vector<Refusal>& refused) {
    for (const auto& [key, value, problem] : refused) {
      nlohmann::json args = sound;
      args[key] = value;
      auto result = call(command, args);
      ASSERT_FALSE(result.ok()) << key << " " << value;
      EXPECT_NE(result.error().find(std::string("`") + key + "`"), std::string::npos) << result.error();
      EXPECT_NE(result.error().find(problem), std::string::npos) << result.error();
    }
  }

  std::filesystem::path session_path() const { return folder_ / kSessionFile; }

  // Members are built in this order and destroyed in reverse. Each one that takes another in its
  // initializer must stay below it, as services_ does below the four it is given.
  std::filesystem::path folder_ = test_folder();
  FakeShell shell_;
  shell::StoreRegistry stores_{folder_};
  std::unique_ptr<shell::DataProtection> protection_ = shell::data_protection_with_key(std::string(32, 'k'));
  SessionFile session_{stores_, *protection_};
  Tray tray_{solid_icon(32)};
  ToastOverlay overlay_;
  MainWindowAway away_{tray_};
  HostServices services_{session_, tray_, overlay_, away_};
  std::map<std::string, shell::HostCommand> commands_;
};

}  // namespace kova::testing
