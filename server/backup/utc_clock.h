#pragma once

// The present moment in UTC, written with a strftime format.
#include <ctime>
#include <string>

namespace kova::backup {

inline std::string utc_now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

}  // namespace kova::backup
