// The command line: the backup and restore commands and the daily snapshots setting.
#include <gtest/gtest.h>

#include "options.h"

namespace kova::testing {
namespace {

// Feeds argument lists to parse_options and checks which of its two outcomes comes back: Options
// for a command line it accepts, or a message for one it refuses. Fields that the arguments leave
// unnamed are checked against their defaults: serve, no backup folder and daily snapshots on.
TEST(OptionsTest, ReadsTheBackupCommandsAndTheSnapshotSetting) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string folder;
    bool daily_snapshots;
  };
  const Case cases[] = {
      {{"--port", "0"}, Command::serve, "", true},
      {{"backup", "/b", "--data", "/d"}, Command::backup, "/b", true},
      {{"restore", "/b"}, Command::restore, "/b", true},
      {{"--daily-snapshots", "off"}, Command::serve, "", false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.args);
    // The streamed std::get runs only when the assertion fails. Evaluated on a successful parse,
    // it would throw, since the variant then holds Options.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << c.args.front() << ": " << std::get<std::string>(parsed);
    const auto& options = std::get<Options>(parsed);
    EXPECT_EQ(options.command, c.command) << c.args.front();
    EXPECT_EQ(options.backup_folder, c.folder) << c.args.front();
    EXPECT_EQ(options.daily_snapshots, c.daily_snapshots) << c.args.front();
  }
}

TEST(OptionsTest, SaysWhatIsWrongWithABackupCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // In the restore row an argument does follow the command, but it is an option, so it is not
  // taken for the folder.
  const Case cases[] = {
      {{"backup"}, "missing backup folder after backup"},
      {{"restore", "--data", "/d"}, "missing backup folder after restore"},
      {{"--daily-snapshots", "sometimes"}, "--daily-snapshots takes on or off, not sometimes"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.error;
    EXPECT_EQ(std::get<std::string>(parsed), c.error);
  }
}

}  // namespace
}  // namespace kova::testing
