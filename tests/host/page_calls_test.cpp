#include "shell/gtk/page_calls.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <optional>
#include <string>

namespace kova::shell::gtk {
namespace {

using nlohmann::json;

struct Refused {
  const char* name;
  std::optional<std::string> text;
  const char* error;
};

// Whatever a page posts, a call it could not have made through __KOVA__.invoke is refused with a
// fixed text (never an echo of what came in, which may not even be UTF-8).
TEST(PageCalls, RefusesWhatInvokeNeverPosts) {
  const std::string not_json = "a call to the host must be a JSON object";
  const std::string no_number = "a call to the host must carry its number, a whole number from 1 to 2^53 - 1";
  const Refused cases[] = {
      {"not text (null, a number, an object, undefined)", std::nullopt, "a call to the host must be JSON text"},
      {"empty", "", not_json.c_str()},
      {"not JSON", "{cmd: 'x'}", not_json.c_str()},
      {"an array", "[1, 2]", not_json.c_str()},
      {"a string", "\"plugin:window|hide\"", not_json.c_str()},
      {"two values", "{\"id\":1}{\"id\":2}", not_json.c_str()},
      {"invalid UTF-8", "{\"id\":1,\"cmd\":\"\xff\xfe\"}", not_json.c_str()},
      {"a lone surrogate", R"({"id":1,"cmd":"\ud800"})", not_json.c_str()},
      {"a number too large for a double", R"({"id":1,"cmd":"x","args":{"n":1e400}})", not_json.c_str()},
      {"no number", R"({"cmd":"get_session"})", no_number.c_str()},
      {"number zero", R"({"id":0,"cmd":"get_session"})", no_number.c_str()},
      {"a negative number", R"({"id":-3,"cmd":"get_session"})", no_number.c_str()},
      {"a fraction", R"({"id":1.5,"cmd":"get_session"})", no_number.c_str()},
      {"a whole float", R"({"id":3.0,"cmd":"get_session"})", no_number.c_str()},
      {"number as text", R"({"id":"7","cmd":"get_session"})", no_number.c_str()},
      {"past 2^53 - 1", R"({"id":9007199254740992,"cmd":"get_session"})", no_number.c_str()},
      {"past 2^64", R"({"id":18446744073709551616,"cmd":"get_session"})", no_number.c_str()},
      {"over 4 MiB", R"({"id":1,"cmd":"x","args":{"t":")" + std::string(kMaxCallBytes, 'a') + "\"}}",
       "a call to the host must be at most 4 MiB"},
  };
  for (const auto& c : cases) {
    auto call = read_page_call(c.text);
    ASSERT_FALSE(call.ok()) << c.name;
    EXPECT_EQ(call.error(), c.error) << c.name;
  }
}

TEST(PageCalls, ReadsTheNumberAndLeavesTheRestToTheRouter) {
  auto call = read_page_call(R"({"id":9007199254740991,"cmd":"open_chat_window","args":{"chatId":"7"}})");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call->id, kMaxCallId);
  EXPECT_EQ(call->message, (json{{"cmd", "open_chat_window"}, {"args", {{"chatId", "7"}}}}));

  // what is wrong beyond the number (no command, text with a NUL) is for the router and the
  // arguments' decoding to say
  auto odd = read_page_call(R"({"id":1,"args":{"path":"a\u0000b"}})");
  ASSERT_TRUE(odd.ok());
  EXPECT_EQ(odd->message.at("args").at("path").get<std::string>(), std::string("a\0b", 3));
}

// The third argument of settle(id, ok, text), read back as JSON.
std::string settled_text(const std::string& script, const std::string& head) {
  EXPECT_TRUE(script.starts_with(head)) << script;
  EXPECT_TRUE(script.ends_with(");")) << script;
  const std::string literal = script.substr(head.size(), script.size() - head.size() - 2);
  EXPECT_TRUE(g_utf8_validate(literal.data(), static_cast<gssize>(literal.size()), nullptr)) << literal;
  return json::parse(literal).get<std::string>();
}

TEST(PageCalls, AnswersSettleTheCallWithJsonTextOrTheError) {
  const json result{{"status", 200}, {"text", std::string("quote \" slash \\ </script> nul \0 line \u2028", 44)}};
  const std::string ok = answer_script(42, result);
  EXPECT_EQ(json::parse(settled_text(ok, "window.__KOVA_INTERNALS__?.settle(42,true,")), result);

  const std::string error = answer_script(7, Result<json>(fail("command x\xff not found")));
  EXPECT_EQ(settled_text(error, "window.__KOVA_INTERNALS__?.settle(7,false,"), "command x\xef\xbf\xbd not found");

  // text a plug-in read from outside (a file, a response header) that is not UTF-8
  const std::string bad = answer_script(8, json{{"headers", {{"x-name", "caf\xe9"}}}});
  EXPECT_EQ(settled_text(bad, "window.__KOVA_INTERNALS__?.settle(8,false,"),
            "the host's answer held text that is not valid UTF-8");
}

}  // namespace
}  // namespace kova::shell::gtk
