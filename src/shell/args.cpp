/*
 * Reads typed arguments out of a command's JSON object. The required readers go through value(),
 * which turns a missing key into an error, while optional_string() uses find() directly; each
 * refusal is worded by invalid(), which names the key and the command.
 */
#include "shell/args.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace kova::shell {

Error Args::invalid(std::string_view key, std::string_view problem) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(problem));
}

const nlohmann::json* Args::find(std::string_view key) const {
  // Arguments that are not an object act like an empty one: required keys are reported as missing
  // and optional ones come back empty.
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

Result<const nlohmann::json*> Args::value(std::string_view key) const {
  const auto* v = find(key);
  if (v == nullptr) return invalid(key, "missing required key");
  return v;
}

Result<std::string> Args::string(std::string_view key) const {
  auto v = value(key);
  if (!v) return fail(v.error());
  if (!(*v)->is_string()) return invalid(key, "expected a string");
  return text_of(key, **v);
}

Result<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  const auto* v = find(key);
  // A missing key and an explicit null both mean no value; an empty string is still a value.
  if (v == nullptr || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return invalid(key, "expected a string or null");
  auto text = text_of(key, *v);
  if (!text) return fail(text.error());
  return std::optional<std::string>(std::move(*text));
}

// Strings reach C interfaces (paths, headers, GTK, libnotify), which would end them at a NUL.
Result<std::string> Args::text_of(std::string_view key, const nlohmann::json& value) const {
  const auto& text = value.get_ref<const std::string&>();
  if (text.find('\0') != std::string::npos) return invalid(key, "expected a string without NUL characters");
  return text;
}

Result<std::uint64_t> Args::u64(std::string_view key) const {
  auto v = value(key);
  if (!v) return fail(v.error());
  const auto& j = **v;
  if (j.is_number_unsigned()) return j.get<std::uint64_t>();
  // Unsigned values have already returned, so this takes signed integers only; -1 falls through to
  // the error.
  if (j.is_number_integer() && j.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(j.get<std::int64_t>());
  if (j.is_number_float()) {
    // JavaScript sends whole numbers like 3 as integers, but 3.0 may arrive as a float.
    const double d = j.get<double>();
    // The limit is 2^53 - 1, up to which a double holds every whole number exactly. The range is
    // tested before the cast because converting a negative or too large double would be undefined.
    // 3.0 passes; 3.5 becomes 3, differs and is refused, and NaN fails the first comparison.
    if (d >= 0 && d <= 9007199254740991.0 && d == static_cast<double>(static_cast<std::uint64_t>(d))) {
      return static_cast<std::uint64_t>(d);
    }
  }
  return invalid(key, "expected a non-negative whole number");
}

Result<std::uint32_t> Args::u32(std::string_view key) const {
  auto v = u64(key);
  if (!v) return fail(v.error());
  // Checked before narrowing, which would otherwise wrap: 4294967296 would become 0.
  if (*v > std::numeric_limits<std::uint32_t>::max()) return invalid(key, "expected an unsigned 32-bit integer");
  return static_cast<std::uint32_t>(*v);
}

Result<bool> Args::boolean(std::string_view key) const {
  auto v = value(key);
  if (!v) return fail(v.error());
  if (!(*v)->is_boolean()) return invalid(key, "expected a boolean");
  return (*v)->get<bool>();
}

}  // namespace kova::shell
