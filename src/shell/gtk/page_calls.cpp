/*
 * Turns the JSON text a page posts into a checked PageCall, and a finished result into the script
 * that settles it. Reading goes from cheap to dear: size, then syntax, then nesting, then the call
 * number. The number travels back unchanged through answer_script, which is how the page matches
 * an answer to its call.
 */
#include "shell/gtk/page_calls.h"

namespace kova::shell::gtk {
namespace {

using Json = nlohmann::json;

// Reads JSON text without keeping it, and stops where arrays and objects nest too deep.
class NestingCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Returning false ends the parse: with the limit at 128, the 129th array or object open at once
  // stops it.
  bool start_object(std::size_t) override { return ++depth_ <= kMaxCallDepth; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_ <= kMaxCallDepth; }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  std::size_t depth_ = 0;
};

// A syntax error also comes out as true here, so the text must have parsed as JSON before this is
// asked.
bool nests_too_deep(std::string_view text) {
  NestingCheck check;
  return !Json::sax_parse(text, &check, nlohmann::json::input_format_t::json, false);
}

std::optional<std::uint64_t> call_id(const nlohmann::json& message) {
  const auto id = message.find("id");
  if (id == message.end()) return std::nullopt;
  std::uint64_t value = 0;
  // The parser stores 5 as unsigned and -5 as signed, while 5.0 is a float and is refused below.
  if (id->is_number_unsigned()) {
    value = id->get<std::uint64_t>();
  } else if (id->is_number_integer()) {
    const std::int64_t signed_value = id->get<std::int64_t>();
    // The sign is checked before the cast, which would turn -1 into a huge positive number.
    if (signed_value <= 0) return std::nullopt;
    value = static_cast<std::uint64_t>(signed_value);
  } else {
    return std::nullopt;  // floats, text and the rest
  }
  if (value == 0 || value > kMaxCallId) return std::nullopt;
  return value;
}

}  // namespace

Result<PageCall> read_page_call(std::optional<std::string_view> text) {
  if (!text) return fail("a call to the host must be JSON text");
  if (text->size() > kMaxCallBytes) return fail("a call to the host must be at most 4 MiB");
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  auto message = Json::parse(*text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return fail("a call to the host must be a JSON object");
  if (nests_too_deep(*text)) return fail("a call to the host must nest arrays and objects at most 128 deep");
  const auto id = call_id(message);
  if (!id) return fail("a call to the host must carry its number, a whole number from 1 to 2^53 - 1");
  message.erase("id");
  return PageCall{*id, std::move(message)};
}

std::string script_string(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string answer_script(std::uint64_t id, const Result<nlohmann::json>& answer) {
  bool ok = answer.ok();
  std::string text;
  if (ok) {
    try {
      // Plain dump() throws on invalid UTF-8, unlike script_string, which replaces the bytes. The
      // error text set below therefore always reaches the page.
      text = answer->dump();
    } catch (const nlohmann::json::type_error&) {  // text in the result that is not UTF-8
      ok = false;
      text = "the host's answer held text that is not valid UTF-8";
    }
  } else {
    text = answer.error();
  }
  // The result is JSON inside a string literal: call 7 with {"a":1} becomes
  // settle(7,true,"{\"a\":1}"), which the page parses again. The ?. makes the script do nothing in
  // a page without the bridge.
  return "window.__KOVA_INTERNALS__?.settle(" + std::to_string(id) + "," + (ok ? "true" : "false") + "," +
         script_string(text) + ");";
}

}  // namespace kova::shell::gtk
