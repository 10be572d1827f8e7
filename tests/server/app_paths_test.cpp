// The links the service writes into notifications, in the forms the interface
// reads back: the chat or user id in decimal, whole, at both ends of its range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "routes/app_paths.h"

namespace kova::routes {
namespace {

TEST(AppPaths, LinksCarryTheWholeIdInTheInterfacesForms) {
  constexpr int64_t largest = std::numeric_limits<int64_t>::max();
  const std::pair<std::string, std::string> cases[] = {
      {chat_path(7), "/messages/7"},
      {chat_path(largest), "/messages/9223372036854775807"},
      {profile_path(1), "/profile#1"},
      {profile_path(largest), "/profile#9223372036854775807"},
      {groups_path(), "/groups"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

}  // namespace
}  // namespace kova::routes
