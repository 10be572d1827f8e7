// The plug-ins that reach the desktop, over the in-memory shell: what each takes from a page,
// what it refuses, and what it asks of the shell.
#include <gtest/gtest.h>

#include <tuple>

#include "fake_shell.h"
#include "shell/builder.h"
#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

using testing::FakeShell;
using Json = nlohmann::json;

// A command here takes a page's path: call() hands it to the router under the window label "main",
// and the plug-in that add() registered acts on the in-memory shell, whose records the tests then
// read. Each test gets its own fixture, so nothing recorded carries over. The order of the members
// matters: router_ is built from permissions_, and context_ from nearly everything above it, so
// context_ has to stay last.
class Plugins : public ::testing::Test {
 protected:
  Plugins() {
    // The grants go to "main", the label call() dispatches under. The single-instance plug-in
    // needs none, since its tests send no command.
    permissions_.grant("main", {"dialog:*", "opener:*", "http:*"});
    manifest_.product_name = "KOVA";
    manifest_.identifier = "test.kova";
    // Scheme and host are both part of the scope, which is why plain http to api.test is refused
    // further down just as another host is.
    manifest_.http_allow = {"https://api.test/*"};
  }

  // A plug-in is a function run once over the context. Its Status is handed back so that a test
  // can also look at a start that fails.
  Status add(const PluginInit& plugin) { return plugin(context_); }

  // The reply is written into a local variable by reference, so it must come before dispatch
  // returns; the task runners that run everything at once see to that. A command that never
  // answers is recorded as a failure and yields the error "no reply".
  Result<Json> call(const std::string& command, const Json& args) {
    std::optional<Result<Json>> answer;
    router_.dispatch("main", Json{{"cmd", command}, {"args", args}}, [&](Result<Json> r) { answer.emplace(std::move(r)); });
    EXPECT_TRUE(answer.has_value()) << command;
    return answer.value_or(Result<Json>(fail("no reply")));
  }

  FakeShell shell_;
  Permissions permissions_;
  // Runs each task on the spot, so no event loop is needed and the answer is there when dispatch
  // returns.
  IpcRouter router_{permissions_, [](Task task) { task(); }};
  Manifest manifest_;
  std::vector<std::string> page_scripts_;
  std::vector<std::function<void()>> on_exit_;
  std::vector<std::function<void(std::string_view)>> on_window_created_;
  PluginContext context_{shell_,       router_,  manifest_,          "/nonexistent", {"kova-desktop", "kova://hot"},
                         [](Task task) { task(); }, page_scripts_, on_exit_, on_window_created_};
};

TEST_F(Plugins, DialogsAskTheShellAndAnswerWithThePersonsChoice) {
  ASSERT_TRUE(add(dialog_plugin()).ok());
  shell_.message_box_answer = false;
  EXPECT_EQ(*call("plugin:dialog|ask", {{"message", "Leave the group?"}, {"title", "Groups"}}), Json(false));
  shell_.message_box_answer = true;
  EXPECT_EQ(*call("plugin:dialog|ask", {{"message", "Leave the group?"}}), Json(true));
  // A null title counts as no title, unlike the number refused below. This box offers no choice,
  // so the answer is null rather than a boolean.
  EXPECT_EQ(*call("plugin:dialog|message", {{"message", "Saved"}, {"title", nullptr}}), Json(nullptr));
  ASSERT_EQ(shell_.message_boxes.size(), 3u);
  EXPECT_EQ(shell_.message_boxes[0].title, "Groups");
  EXPECT_EQ(shell_.message_boxes[0].kind, MessageBoxKind::question);
  EXPECT_EQ(shell_.message_boxes[1].title, "KOVA");  // the product's name when the page gives none
  EXPECT_EQ(shell_.message_boxes[2].kind, MessageBoxKind::message);
  EXPECT_EQ(shell_.message_boxes[2].text, "Saved");

  // No message, a message that is a number, a title that is a number: the message is required, and
  // the title may be left out but must be text when given.
  for (const Json& args : {Json::object(), Json{{"message", 7}}, Json{{"message", "x"}, {"title", 1}}}) {
    EXPECT_FALSE(call("plugin:dialog|ask", args).ok()) << args;
  }
  EXPECT_EQ(shell_.message_boxes.size(), 3u);  // a refused call shows nothing
}

TEST_F(Plugins, TheOpenerHandsOnlyWebMailAndPhoneLinksToTheDesktop) {
  ASSERT_TRUE(add(opener_plugin()).ok());
  const std::pair<const char*, bool> cases[] = {
      {"https://kova.gg/terms", true}, {"http://example.com", true}, {"mailto:help@kova.gg", true},
      {"tel:+4930123", true},          {"https://", false},          {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},  {"kova-app://localhost/", false}, {"HTTPS://kova.gg", false},
  };
  // Collects the accepted links in order. Comparing the whole list at the end shows both that no
  // refused link reached the shell and that the accepted ones arrived unchanged.
  std::vector<std::string> expected;
  for (const auto& [url, opens] : cases) {
    EXPECT_EQ(call("plugin:opener|open_url", {{"url", url}}).ok(), opens) << url;
    if (opens) expected.emplace_back(url);
  }
  EXPECT_EQ(shell_.opened_uris, expected);
}

TEST_F(Plugins, TheFirstInstanceTakesTheLaunchesThatFollow) {
  std::vector<std::string> second_args;
  ASSERT_TRUE(add(single_instance_plugin([&](Shell& shell, const std::vector<std::string>& args, const std::string&) {
                // Compares addresses: the callback must be given this very shell, not another one.
                EXPECT_EQ(&shell, &shell_);
                second_args = args;
              })).ok());
  // Stops here if the plug-in left no listener, because the next line calls it. That call plays
  // the part of a second process handing over its arguments and folder.
  ASSERT_TRUE(shell_.launch_listener);
  shell_.launch_listener(LaunchMessage{{"kova-desktop", "kova://chat/7"}, "/home/a"});
  EXPECT_EQ(second_args, (std::vector<std::string>{"kova-desktop", "kova://chat/7"}));
}

TEST_F(Plugins, AMeetingPlaceOtherUsersCouldReachStopsTheStart) {
  // Makes the fake shell refuse to become the first instance. The plug-in must pass the text on as
  // its own error and leave no listener behind.
  shell_.instance_error = "the folder of /tmp/x must belong to this user and be private";
  const Status started = add(single_instance_plugin([](Shell&, const std::vector<std::string>&, const std::string&) {}));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), *shell_.instance_error);
  EXPECT_FALSE(shell_.launch_listener);
}

// Each case puts one bad value into an otherwise sound fetch: it is refused with the text, and
// nothing is sent.
TEST_F(Plugins, HttpRefusesWhatItMayNotSend) {
  ASSERT_TRUE(add(http_plugin()).ok());
  const Json sound{{"method", "POST"}, {"url", "https://api.test/list-chats"}};
  // The long bodies turn on integer division: 16384 / 3 is 5461, times 4 is 21844 characters.
  // Adding 4 gives 5462 groups of three bytes, 16386 in all, and adding 8 gives 16389. A body of
  // exactly 16384 bytes also takes 21848 characters, padding included, so the limit has to be
  // judged on decoded bytes, not on the length of the text.
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"url", "https://evil.test/list-chats", "url not allowed on the configured scope"},
      {"url", "http://api.test/list-chats", "url not allowed on the configured scope"},
      {"headers", Json::array({Json::array({"x-a", std::string("1\0", 2)})}), "pairs of strings without NUL"},
      {"headers", Json::array({Json::array({"x-a"})}), "pairs of strings without NUL"},
      {"data", Json::array({1, 2}), "request bodies travel as \"body\""},
      {"body", "AAEC", "body must be {base64} or {id, size}"},
      {"body", Json{{"base64", "AAE"}}, "body.base64 is not base64"},
      {"body", Json{{"base64", std::string(16 * 1024 / 3 * 4 + 8, 'A')}}, "a body over 16 KiB"},
      {"body", Json{{"base64", std::string(16 * 1024 / 3 * 4 + 4, 'A')}}, "a body over 16 KiB"},  // 16386 bytes
      {"body", Json{{"id", "x"}}, "body must be {base64} or {id, size}"},
  };
  for (const auto& [key, value, problem] : cases) {
    // Starts from the sound request every time, so one case's bad value does not leak into the
    // next. "body" belongs beside clientConfig, while the other keys go inside it.
    Json args{{"clientConfig", sound}};
    (std::string_view(key) == "body" ? args : args["clientConfig"])[key] = value;
    const auto refused = call("plugin:http|fetch", args);
    ASSERT_FALSE(refused.ok()) << key << " " << value;
    // The table holds only the telling part of each message, so it is searched for rather than
    // compared whole.
    EXPECT_NE(refused.error().find(problem), std::string::npos) << refused.error();
  }
  EXPECT_TRUE(shell_.network.sent_bodies.empty());
}

TEST_F(Plugins, HttpSendsTheCarriedBodyAndStreamsTheAnswerOverThePagesChannel) {
  ASSERT_TRUE(add(http_plugin()).ok());
  const Json headers = Json::array({Json::array({"content-type", "application/msgpack"})});
  // fetch only opens the request and answers with its number; the body waits until fetch_send. The
  // page's calls therefore go fetch, fetch_send, fetch_read_body, each later one naming that
  // number.
  const auto rid = call("plugin:http|fetch", {{"clientConfig",
                                               {{"method", "POST"},
                                                {"url", "https://api.test/send-message"},
                                                {"headers", headers},
                                                {"maxRedirections", 0}}},
                                              {"body", {{"base64", "AAEC"}}}});
  ASSERT_TRUE(rid.ok()) << rid.error();
  ASSERT_EQ(shell_.network.opened.size(), 1u);
  const HttpRequest& opened = shell_.network.opened[0];
  // A maxRedirections of 0 becomes follow_redirects false.
  EXPECT_EQ(std::tie(opened.method, opened.url, opened.follow_redirects),
            std::make_tuple(std::string("POST"), std::string("https://api.test/send-message"), false));
  EXPECT_EQ(opened.headers, (HttpHeaders{{"content-type", "application/msgpack"}}));

  // The number after the colon, 9, is the channel that the messages below must carry.
  const Json channel{{"rid", *rid}, {"streamChannel", "__CHANNEL__:9"}};
  // Reading too early is refused but does not lose the request: the same number is sent and read
  // afterwards.
  EXPECT_EQ(call("plugin:http|fetch_read_body", channel).error(), "the request has not been sent");
  shell_.network.pieces = {"ab", "c"};
  const auto head = call("plugin:http|fetch_send", {{"rid", *rid}});
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(*head, (Json{{"status", 200},
                         {"statusText", "OK"},
                         {"url", "https://api.test/answer"},
                         {"headers", Json::array({Json::array({"content-type", "text/plain"})})},
                         {"rid", *rid}}));
  // "AAEC" decodes to the bytes 0, 1 and 2. The length 3 is spelled out because the first byte is
  // NUL and would otherwise end the string at once.
  EXPECT_EQ(shell_.network.sent_bodies, (std::vector<std::optional<std::string>>{std::string("\0\1\2", 3)}));

  // Two pieces make three messages, numbered 0, 1 and 2: "ab" and "c", each with a 0 byte added,
  // then a single 1 byte that ends the body. The command itself answers null, as the data goes
  // over the channel.
  EXPECT_EQ(*call("plugin:http|fetch_read_body", channel), Json(nullptr));
  using Message = std::tuple<std::string, std::uint64_t, std::uint64_t, std::string>;
  // the last byte of each message says whether the body ended
  EXPECT_EQ(shell_.channel_messages, (std::vector<Message>{{"main", 9, 0, std::string("ab\0", 3)},
                                                           {"main", 9, 1, std::string("c\0", 2)},
                                                           {"main", 9, 2, "\x01"}}));
  // Once the body has been read to its end the number is dropped, so the request cannot be sent a
  // second time.
  EXPECT_EQ(call("plugin:http|fetch_send", {{"rid", *rid}}).error(), "unknown request " + std::to_string(rid->get<int>()));
}

TEST_F(Plugins, AFailedOrCancelledRequestIsForgotten) {
  ASSERT_TRUE(add(http_plugin()).ok());
  const Json fetch{{"clientConfig", {{"method", "GET"}, {"url", "https://api.test/x"}}}};
  const auto failing = call("plugin:http|fetch", fetch);
  // Set after fetch, so that opening succeeds and the failure comes from the sending.
  shell_.network.error = "Connection refused";
  EXPECT_EQ(call("plugin:http|fetch_send", {{"rid", *failing}}).error(), "Connection refused");
  // The failed send has already dropped the number, so there is nothing left to cancel.
  EXPECT_FALSE(call("plugin:http|fetch_cancel", {{"rid", *failing}}).ok());

  const auto cancelled = call("plugin:http|fetch", fetch);
  EXPECT_EQ(*call("plugin:http|fetch_cancel", {{"rid", *cancelled}}), Json(nullptr));
  // One, not two: the refused cancel above never reached the network.
  EXPECT_EQ(shell_.network.cancelled, 1);
  EXPECT_FALSE(call("plugin:http|fetch_send", {{"rid", *cancelled}}).ok());
  // A number is not handed out again, even though the first request was gone before the second was
  // opened. A late call from the page thus cannot hit a newer request.
  EXPECT_NE(*failing, *cancelled);
}

}  // namespace
}  // namespace kova::shell
