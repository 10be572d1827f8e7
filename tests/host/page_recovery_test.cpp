// A window's page comes back after its web process ends, without looping on a page that cannot stay up.
#include <gtest/gtest.h>

#include "shell/gtk/page_recovery.h"

namespace kova::shell::gtk {
namespace {

using namespace std::chrono_literals;

TEST(PageRecovery, ReloadsAfterACrashOrTheMemoryLimitButNotInALoopNorAfterTheProgramEndedIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<PageEnd, std::chrono::seconds>> ends;  // each end and when it came
    std::vector<bool> reloaded;
  };
  const std::vector<Case> cases = {
      {"a crash", {{PageEnd::crashed, 0s}}, {true}},
      {"the memory limit", {{PageEnd::memory_limit, 0s}}, {true}},
      {"ended by the program", {{PageEnd::ended_by_program, 0s}}, {false}},
      {"a second crash soon after the reload", {{PageEnd::crashed, 0s}, {PageEnd::crashed, 9s}}, {true, false}},
      {"a second crash later", {{PageEnd::crashed, 0s}, {PageEnd::memory_limit, 10s}}, {true, true}},
      {"a refused reload does not restart the window",
       {{PageEnd::crashed, 0s}, {PageEnd::crashed, 5s}, {PageEnd::crashed, 11s}},
       {true, false, true}},
  };
  for (const Case& c : cases) {
    PageRecovery recovery;
    const auto start = PageRecovery::Clock::time_point{};
    std::vector<bool> reloaded;
    for (const auto& [end, at] : c.ends) reloaded.push_back(recovery.reload_after(end, start + at));
    EXPECT_EQ(reloaded, c.reloaded) << c.name;
  }
}

}  // namespace
}  // namespace kova::shell::gtk
