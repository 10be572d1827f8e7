#include "shell/gtk/script_body.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

namespace kova::shell::gtk {
namespace {

struct Taken {
  std::string body;
  std::string rest;  // the message as JSON once the body is taken off
};

// Builds the message in a JavaScript context, as a page's script would, and takes its body.
Taken take(const char* script) {
  JSCContext* context = jsc_context_new();
  JSCValue* message = jsc_context_evaluate(context, script, -1);
  Taken taken{take_script_body(message), ""};
  char* json = jsc_value_to_json(message, 0);
  taken.rest = json != nullptr ? json : "";
  g_free(json);
  g_object_unref(message);
  g_object_unref(context);
  return taken;
}

TEST(ScriptBody, BytesArriveExactlyAndLeaveTheJsonPart) {
  const struct {
    const char* script;
    std::string body;
  } cases[] = {
      {"({cmd: 'c', args: {a: 1}, body: 'AP8KAA=='})", std::string("\0\xff\n\0", 4)},
      {"({cmd: 'c', args: {a: 1}, body: 'aOk='})", "h\xe9"},
      {"({cmd: 'c', args: {a: 1}})", ""},
      {"({cmd: 'c', args: {a: 1}, body: ''})", ""},
      // anything but text under "body" is dropped, not passed on as JSON (an ArrayBuffer arrives
      // from a page as an empty object)
      {"({cmd: 'c', args: {a: 1}, body: {}})", ""},
      {"({cmd: 'c', args: {a: 1}, body: [1, 2]})", ""},
  };
  for (const auto& c : cases) {
    const Taken taken = take(c.script);
    EXPECT_EQ(taken.body, c.body) << c.script;
    EXPECT_EQ(taken.rest, R"({"cmd":"c","args":{"a":1}})") << c.script;
  }
}

TEST(ScriptBody, ALargeBodyIsDecodedWhole) {
  std::string bytes(10 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  JSCContext* context = jsc_context_new();
  JSCValue* message = jsc_context_evaluate(context, "({cmd: 'c'})", -1);
  JSCValue* body = jsc_value_new_string(context, encoded);
  jsc_value_object_set_property(message, "body", body);
  EXPECT_TRUE(take_script_body(message) == bytes);
  g_object_unref(body);
  g_object_unref(message);
  g_object_unref(context);
  g_free(encoded);
}

TEST(ScriptBody, AMessageThatIsNoObjectGivesNoBytes) {
  EXPECT_EQ(take("'just text'").body, "");
  EXPECT_EQ(take("null").body, "");
}

}  // namespace
}  // namespace kova::shell::gtk
