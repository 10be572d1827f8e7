#pragma once

#include <string>
#include <string_view>

// Patterns for SQL LIKE built from what a person typed. LIKE treats "%" and
// "_" as wildcards; typed text matches them literally (every query using these
// says ESCAPE '\'). LIKE ignores case for ASCII letters only.
namespace kova::store {

inline std::string like_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

inline std::string like_prefix(std::string_view prefix) { return like_escaped(prefix) + '%'; }

}  // namespace kova::store
