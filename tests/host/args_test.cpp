/*
 * Checks how Args decodes the JSON arguments of a page's call: whole numbers through a table of
 * cases, then required and optional strings. The errors are tested as well, since they must name
 * the argument at fault.
 */
#include "shell/args.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kova::shell {
namespace {

using nlohmann::json;

// `name` becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores. `value` is compared only when `accepted` is true.
struct CountCase {
  const char* name;
  json args;
  bool accepted;
  std::uint32_t value;
};

class CountArgument : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountArgument, DecodesOnlyUnsigned32BitWholeNumbers) {
  const auto& c = GetParam();
  const Args args(c.args, "update_tray_badge");
  auto count = args.u32("unreadMessages");
  // ASSERT ends the test on a mismatch, so the lines below never read a value from a failure or an
  // error from a success.
  ASSERT_EQ(count.ok(), c.accepted) << (count ? "" : count.error());
  if (c.accepted) {
    EXPECT_EQ(*count, c.value);
  } else {
    EXPECT_NE(count.error().find("`unreadMessages`"), std::string::npos) << count.error();
    EXPECT_NE(count.error().find("`update_tray_badge`"), std::string::npos) << count.error();
  }
}

// 4294967295 is 2^32 - 1, the largest value that fits; one more must fail rather than wrap to 0. A
// float passes when it is whole: 3.0 gives 3, 1.5 is refused. The string "3" is not converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountArgument,
    ::testing::Values(CountCase{"zero", json{{"unreadMessages", 0}}, true, 0},
                      CountCase{"three", json{{"unreadMessages", 3}}, true, 3},
                      CountCase{"whole_float", json{{"unreadMessages", 3.0}}, true, 3},
                      CountCase{"largest", json{{"unreadMessages", 4294967295u}}, true, 4294967295u},
                      CountCase{"too_large", json{{"unreadMessages", 4294967296u}}, false, 0},
                      CountCase{"negative", json{{"unreadMessages", -1}}, false, 0},
                      CountCase{"fraction", json{{"unreadMessages", 1.5}}, false, 0},
                      CountCase{"string", json{{"unreadMessages", "3"}}, false, 0},
                      CountCase{"null", json{{"unreadMessages", nullptr}}, false, 0},
                      CountCase{"missing", json::object(), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Args, StringsAndOptionalStrings) {
  const json object{{"id", "7"}, {"senderAvatar", nullptr}, {"count", 2}};
  const Args args(object, "show_themed_toast");
  EXPECT_EQ(*args.string("id"), "7");
  // A number is not turned into text; the wrong type is an error even for the optional string
  // below, while null and a missing key both succeed without a value.
  EXPECT_FALSE(args.string("count").ok());
  EXPECT_NE(args.string("chatId").error().find("missing"), std::string::npos);
  EXPECT_FALSE(args.optional_string("senderAvatar")->has_value());  // null
  EXPECT_FALSE(args.optional_string("absent")->has_value());
  EXPECT_FALSE(args.optional_string("count").ok());

  // a NUL would cut the text short where it reaches a C interface (a path, a header, a label)
  const json nul{{"path", std::string("a\0b", 3)}, {"senderAvatar", std::string("\0", 1)}};
  // The explicit lengths above keep the NUL inside the strings; built from the bare literals they
  // would end before it.
  const Args with_nul(nul, "show_themed_toast");
  EXPECT_NE(with_nul.string("path").error().find("`path`"), std::string::npos);
  EXPECT_NE(with_nul.string("path").error().find("without NUL characters"), std::string::npos);
  EXPECT_FALSE(with_nul.optional_string("senderAvatar").ok());
}

}  // namespace
}  // namespace kova::shell
