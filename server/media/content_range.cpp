/*
 * Parses the Content-Range header of a chunk upload by consuming it from left to right, one number
 * and its delimiter at a time.
 */
#include "media/content_range.h"

#include <charconv>

namespace kova::media {
namespace {

// A decimal number up to `end`, with nothing else before it; advances `text` past `end`.
std::optional<int64_t> number_until(std::string_view& text, char end) {
  // An `end` of '\0' stands for the rest of the text.
  const auto stop = end ? text.find(end) : text.size();
  if (stop == 0 || stop == std::string_view::npos) return std::nullopt;
  int64_t value = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + stop, value);
  // Refuses overflow and stray characters, such as the x in "12x".
  if (error != std::errc() || ptr != text.data() + stop) return std::nullopt;
  text.remove_prefix(end ? stop + 1 : stop);
  return value;
}

}  // namespace

std::optional<ContentRange> parse_content_range(std::string_view header) {
  constexpr std::string_view unit = "bytes ";
  if (!header.starts_with(unit)) return std::nullopt;
  header.remove_prefix(unit.size());
  const auto first = number_until(header, '-');
  const auto last = first ? number_until(header, '/') : std::nullopt;
  const auto total = last ? number_until(header, '\0') : std::nullopt;
  // `last` is inclusive: "bytes 0-499/1000" passes, "bytes 0-1000/1000" does not. A failure in any
  // number leaves `total` empty.
  if (!total || *first < 0 || *last < *first || *last >= *total) return std::nullopt;
  return ContentRange{*first, *last, *total};
}

}  // namespace kova::media
