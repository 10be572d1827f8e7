/*
 * Turns decoded request values into checked C++ values and fails with 400 on a wrong kind, size or
 * form. The getters of Fields find a key, pass its value to the shared readers and, for text that
 * people see, then check its characters. Required getters fail when a value is not given, whereas
 * optional ones return nullopt; a value that is given but wrong fails in both. Fields holds a
 * reference to the request's record, so the request must outlive it.
 */
#include "routes/fields.h"

#include <cmath>

#include "routes/clean_text.h"
#include "routes/route_error.h"

namespace kova::routes {
namespace {

const codec::Record& as_record(const codec::Value& value) {
  if (auto record = value.get<codec::Record>()) return *record;
  // fail does not return, so no return statement follows it here or in the readers below.
  fail(400);
}

// Counts code points; fails on bytes that are not UTF-8.
size_t utf8_length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Tests the leading bits 0, 110, 1110 and 11110. A stray continuation byte such as 0x80
    // matches none, gets size 0 and fails.
    const size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    // The end is checked before the inner loop, which keeps text[i + k] in range when the last
    // character is cut short.
    if (size == 0 || i + size > text.size()) fail(400);
    for (size_t k = 1; k < size; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) fail(400);
    }
    i += size;
  }
  return count;
}

}  // namespace

int64_t read_id(const codec::Value& value) {
  if (auto id = value.get<codec::Int64>()) return id->value;
  fail(400);
}

std::vector<int64_t> read_id_list(const codec::Value& value, size_t max_items) {
  const auto* list = value.get<codec::List>();
  // The size is checked before anything is reserved. An empty list passes, and duplicates are kept
  // in their order.
  if (!list || list->size() > max_items) fail(400);
  std::vector<int64_t> ids;
  ids.reserve(list->size());
  for (const auto& item : *list) ids.push_back(read_id(item));
  return ids;
}

std::string read_text(const codec::Value& value, size_t min, size_t max) {
  const auto* text = value.get<std::string>();
  if (!text) fail(400);
  const size_t length = utf8_length(*text);
  if (length < min || length > max) fail(400);
  return *text;
}

bool is_given(const codec::Value* value) {
  return value && !value->is<std::nullptr_t>() && !value->is<codec::Absent>();
}

Fields::Fields(const codec::Value& request) : record_(as_record(request)) {}

const codec::Value* Fields::find(std::string_view key) const {
  const auto* value = record_.find(key);
  // An explicit nil looks the same as a missing key to every getter, so a route that must tell
  // them apart cannot do it through Fields.
  return is_given(value) ? value : nullptr;
}

const codec::Value& Fields::required(std::string_view key) const {
  if (const auto* value = find(key)) return *value;
  fail(400);
}

int64_t Fields::id(std::string_view key) const { return read_id(required(key)); }

std::optional<int64_t> Fields::optional_id(std::string_view key) const {
  if (const auto* value = find(key)) return read_id(*value);
  return std::nullopt;
}

std::optional<std::vector<int64_t>> Fields::optional_id_list(std::string_view key, size_t max_items) const {
  if (const auto* value = find(key)) return read_id_list(*value, max_items);
  return std::nullopt;
}

std::string Fields::text(std::string_view key, size_t min, size_t max) const {
  return read_text(required(key), min, max);
}

std::optional<std::string> Fields::optional_text(std::string_view key, size_t min, size_t max) const {
  if (const auto* value = find(key)) return read_text(*value, min, max);
  return std::nullopt;
}

namespace {

// Must run after read_text, whose UTF-8 check is_clean_text relies on; the getters below keep that
// order by calling text() or optional_text() first.
std::string clean(std::string text, std::string_view key, TextShape shape) {
  if (!is_clean_text(text, shape)) fail(400, "The " + std::string(key) + " holds characters that are not allowed");
  return text;
}

std::optional<std::string> clean(std::optional<std::string> text, std::string_view key, TextShape shape) {
  // The moved value is a plain string, so this calls the overload above and not itself.
  if (text) return clean(std::move(*text), key, shape);
  return text;
}

}  // namespace

std::string Fields::line(std::string_view key, size_t min, size_t max) const {
  return clean(text(key, min, max), key, TextShape::one_line);
}

std::optional<std::string> Fields::optional_line(std::string_view key, size_t min, size_t max) const {
  return clean(optional_text(key, min, max), key, TextShape::one_line);
}

std::string Fields::lines(std::string_view key, size_t min, size_t max) const {
  return clean(text(key, min, max), key, TextShape::lines);
}

std::optional<std::string> Fields::optional_lines(std::string_view key, size_t min, size_t max) const {
  return clean(optional_text(key, min, max), key, TextShape::lines);
}

std::string Fields::matching(std::string_view key, const std::regex& pattern, size_t max) const {
  // The length limit applies before the pattern runs. The minimum is 0, so the pattern alone
  // decides whether empty text is accepted.
  auto text = read_text(required(key), 0, max);
  if (!std::regex_match(text, pattern)) fail(400);
  return text;
}

bool Fields::boolean(std::string_view key) const {
  if (auto value = optional_boolean(key)) return *value;
  fail(400);
}

std::optional<bool> Fields::optional_boolean(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  if (const auto* flag = value->get<bool>()) return *flag;
  fail(400);
}

std::optional<int64_t> Fields::optional_integer(std::string_view key, int64_t min, int64_t max) const {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  const auto* number = value->get<double>();
  // Plain numbers arrive as doubles: 5.0 passes and 5.5 fails. NaN fails because it is unequal to
  // itself, and infinity fails the range test. The cast below depends on these tests, since
  // converting a double out of range is undefined.
  if (!number || std::trunc(*number) != *number || *number < static_cast<double>(min) ||
      *number > static_cast<double>(max)) {
    fail(400);
  }
  return static_cast<int64_t>(*number);
}

const std::regex& email_pattern() {
  // Built on the first call and then shared, because compiling a regex is costly. The longest
  // address it accepts has 92 characters: 30, "@", 30, "." and 30.
  static const std::regex pattern(R"(^[a-zA-Z0-9._%+-]{1,30}@[a-zA-Z0-9.-]{1,30}\.[a-zA-Z]{2,30}$)");
  return pattern;
}

}  // namespace kova::routes
