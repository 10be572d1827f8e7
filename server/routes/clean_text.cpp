/*
 * Walks UTF-8 text one code point at a time and rejects it at the first one its shape does not
 * allow; empty text passes.
 */
#include "routes/clean_text.h"

#include <cstdint>

namespace kova::routes {
namespace {

// The code point at `i` of valid UTF-8, moving `i` past it.
char32_t next_code_point(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t size = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  // The bytes e2 80 a8 have size 3, so the mask is 0x0f and leaves 2; six bits from each further
  // byte make 0x2028.
  char32_t point = size == 1 ? lead : lead & (0x7f >> size);
  for (size_t k = 1; k < size; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
  i += size;
  return point;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }
bool breaks_line(char32_t c) { return c == 0x2028 || c == 0x2029; }
bool reorders(char32_t c) { return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

bool allowed(char32_t c, TextShape shape) {
  // A carriage return counts as a control character and is refused here too.
  if (shape == TextShape::lines) return !is_control(c) || c == '\n' || c == '\t';
  return !is_control(c) && !breaks_line(c) && !reorders(c);
}

}  // namespace

bool is_clean_text(std::string_view text, TextShape shape) {
  for (size_t i = 0; i < text.size();) {
    if (!allowed(next_code_point(text, i), shape)) return false;
  }
  return true;
}

}  // namespace kova::routes
