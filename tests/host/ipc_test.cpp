/*
 * Tests the path of a page's message through the router: parsing, lookup of the command, the
 * permission check for the calling window, and the reply. The fixture grants two windows different
 * permissions and sends each message as one of them, so the same message can succeed or fail by
 * caller. Two further tests need no router: one checks how permission labels match, the other how
 * channel references are read.
 */
#include "shell/ipc.h"

#include <gtest/gtest.h>

#include <tuple>

#include "fake_shell.h"
#include "shell/core_operations.h"

namespace kova::shell {
namespace {

// Router wired like the program: core operations, one host command, and the
// two windows' permission sets. Workers run inline.
class RouterFixture : public ::testing::Test {
 protected:
  // The runner executes each task at once on the calling thread, so work handed to it has finished
  // when dispatch returns. The call helper relies on this, since it reads the answer straight
  // after dispatch.
  RouterFixture() : router_(permissions_, [](Task task) { task(); }) {
    permissions_.grant("main", {"window:*", "event:*", "http:fetch", "command:echo_count"});
    permissions_.grant("toast-overlay", {"event:listen", "event:unlisten"});
    add_core_operations(router_, shell_);
    // Returns its argument unchanged, so a test can see both a decoded value and the decoder's own
    // error text.
    router_.add_command("echo_count", [](const Args& args) -> Result<nlohmann::json> {
      auto count = args.u32("count");
      if (!count) return fail(count.error());
      return nlohmann::json(*count);
    });
    // Answers with a fixed text and no network access, which leaves permission as the only thing
    // that decides the outcome.
    router_.add_operation("http", "fetch", [](const Call&, Reply reply) { reply(nlohmann::json("fetched")); });
    for (const char* label : {"main", "toast-overlay"}) {
      WindowConfig config;
      config.label = label;
      (void)shell_.create_window(config);
    }
  }

  Result<nlohmann::json> call(std::string_view window, std::string_view message) {
    std::optional<Result<nlohmann::json>> answer;
    // With exceptions off, text that does not parse becomes a discarded JSON value. It still goes
    // to the router, which has to refuse it like any other non-object.
    router_.dispatch(window, nlohmann::json::parse(message, nullptr, false),
                     [&](Result<nlohmann::json> r) { answer.emplace(std::move(r)); });
    // A missing reply marks the test as failed but still returns an error Result, because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(Result<nlohmann::json>(fail("no reply")));
  }

  Permissions permissions_;
  testing::FakeShell shell_;
  IpcRouter router_;
};

// All cases are sent as "main", which has no grant for no_such_command. The answer is still "not
// found" and not "not allowed", so an unknown command is reported ahead of a missing permission.
TEST_F(RouterFixture, MalformedMessagesAreRefusedWithAClearText) {
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "IPC message must be a JSON object"},
      {"[1,2]", "IPC message must be a JSON object"},
      {"{}", "IPC message names no command"},
      {R"({"cmd": 5})", "IPC message names no command"},
      {R"({"cmd": "echo_count", "args": [1]})", "arguments of command `echo_count` must be a JSON object"},
      {R"({"cmd": "no_such_command"})", "command no_such_command not found"},
      {R"({"cmd": "plugin:window|explode"})", "command plugin:window|explode not found"},
  };
  for (const auto& [message, error] : cases) {
    auto r = call("main", message);
    ASSERT_FALSE(r.ok()) << message;
    EXPECT_EQ(r.error(), error) << message;
  }
}

TEST_F(RouterFixture, HostCommandsFollowThePermissionSetAndDecodeArguments) {
  EXPECT_EQ(*call("main", R"({"cmd": "echo_count", "args": {"count": 4}})"), 4);
  // -1 does not fit an unsigned 32-bit count. The error must name the key so that the page can
  // tell which argument was wrong.
  auto ill_typed = call("main", R"({"cmd": "echo_count", "args": {"count": -1}})");
  ASSERT_FALSE(ill_typed.ok());
  EXPECT_NE(ill_typed.error().find("`count`"), std::string::npos);

  // refused before the arguments are read, and without "command:*" nothing matches by plug-in name
  for (const char* window : {"toast-overlay", "unknown-window", "main2"}) {
    // The count is bad here too, so the exact text below shows which check comes first. "main2"
    // shows that a grant for "main" does not extend to longer labels.
    auto refused = call(window, R"({"cmd": "echo_count", "args": {"count": -1}})");
    ASSERT_FALSE(refused.ok()) << window;
    EXPECT_EQ(refused.error(), "command:echo_count not allowed for window \"" + std::string(window) + "\"");
  }
}

TEST_F(RouterFixture, OperationsFollowTheCallingWindowsPermissionSet) {
  EXPECT_TRUE(call("main", R"({"cmd": "plugin:window|hide"})").ok());
  // The message names no window, so the router has to pass on the caller's label for the right one
  // to be hidden.
  EXPECT_FALSE(shell_.windows["main"].visible);  // the calling window, not another
  EXPECT_TRUE(call("main", R"({"cmd": "plugin:http|fetch"})").ok());

  auto window_op = call("toast-overlay", R"({"cmd": "plugin:window|hide"})");
  ASSERT_FALSE(window_op.ok());
  // The command plugin:window|hide is checked as the permission window:hide, the form in which
  // grants are written.
  EXPECT_EQ(window_op.error(), "window:hide not allowed for window \"toast-overlay\"");
  EXPECT_FALSE(call("toast-overlay", R"({"cmd": "plugin:http|fetch"})").ok());
  EXPECT_FALSE(call("unknown-window", R"({"cmd": "plugin:event|listen", "args": {"event": "x"}})").ok());

  EXPECT_TRUE(call("toast-overlay", R"({"cmd": "plugin:event|listen", "args": {"event": "new-toast"}})").ok());
  // The subscription is recorded under the caller's label, although the arguments carry only the
  // event.
  EXPECT_EQ(shell_.subscriptions["toast-overlay"], std::vector<std::string>{"new-toast"});
}

TEST_F(RouterFixture, WindowQueriesAnswerForTheCaller) {
  EXPECT_EQ(*call("main", R"({"cmd": "plugin:window|is_maximized"})"), false);
  EXPECT_TRUE(call("main", R"({"cmd": "plugin:window|maximize"})").ok());
  // The same query now gives the opposite answer, so it reads the window's current state and not a
  // constant.
  EXPECT_EQ(*call("main", R"({"cmd": "plugin:window|is_maximized"})"), true);
}

TEST(Permissions, ALabelEndingInAStarCoversTheLabelsThatBeginWithIt) {
  Permissions permissions;
  permissions.grant("chat-*", {"http:fetch", "event:listen"});
  permissions.grant("chat-7", {"opener:open_url"});
  permissions.grant("main", {"window:*"});
  // Each row is label, permission and expected answer. For "chat-42" the pattern "chat-*" matches
  // the prefix "chat-" and leaves "42", so its grants apply; "chat-" leaves nothing and gets none.
  // A permission without a star is compared whole, which is why http:fetch does not cover
  // http:fetch_send.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"chat-42", "http:fetch", true},
      {"chat-1234567890123456789", "event:listen", true},
      {"chat-42", "http:fetch_send", false},     // only what the pattern grants
      {"chat-42", "window:close", false},
      {"chat-", "http:fetch", false},            // the pattern needs something after its prefix
      {"chat", "http:fetch", false},
      {"chatroom-1", "http:fetch", false},
      {"x-chat-42", "http:fetch", false},
      {"chat-7", "opener:open_url", true},       // an exact grant and the pattern's add up
      {"chat-7", "http:fetch", true},
      {"chat-42", "opener:open_url", false},
      {"main", "window:hide", true},
      {"main2", "window:hide", false},           // a label without a star is exact
      {"main", "http:fetch", false},
  };
  for (const auto& [label, permission, allowed] : cases) {
    EXPECT_EQ(permissions.allows(label, permission), allowed) << label << " " << permission;
  }
}

// The digits must run to the end of the text: "1x" is refused outright and not read as 1. A bare
// number 17 is no reference either, since the prefix is required.
TEST(ChannelId, ReadsOnlyWellFormedChannelReferences) {
  EXPECT_EQ(channel_id("__CHANNEL__:17"), 17u);
  EXPECT_EQ(channel_id("__CHANNEL__:"), std::nullopt);
  EXPECT_EQ(channel_id("__CHANNEL__:1x"), std::nullopt);
  EXPECT_EQ(channel_id(17), std::nullopt);
}

}  // namespace
}  // namespace kova::shell
