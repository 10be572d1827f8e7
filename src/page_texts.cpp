/*
 * Reads a text argument through Args, which reports a missing key or a value that is not a string,
 * and then checks its length in bytes and its characters.
 */
#include "page_texts.h"

#include <algorithm>
#include <optional>

#include "shell/args.h"

namespace kova {
namespace {

// Bytes below 0x20 and DEL would break a menu line or a title.
std::optional<std::string> text_problem(std::string_view text, std::size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return "expected a text of 1 to " + std::to_string(max_bytes) + " bytes";
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (control) return "expected no control characters";
  return std::nullopt;
}

}  // namespace

Result<std::string> read_page_text(const shell::Args& args, std::string_view key, std::size_t max_bytes) {
  auto text = args.string(key);
  if (!text) return fail(text.error());
  if (auto problem = text_problem(*text, max_bytes)) return args.invalid(key, *problem);
  return *text;
}

}  // namespace kova
