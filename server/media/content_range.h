#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kova::media {

// "bytes <first>-<last>/<total>" of a chunk upload.
struct ContentRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t total = 0;
};

// Nothing for anything else: other units, "*", a missing part, last before first or past total.
std::optional<ContentRange> parse_content_range(std::string_view header);

}  // namespace kova::media
