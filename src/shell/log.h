#pragma once
// Host logging: records with a level, a target and a message, written to the
// standard error stream with a time stamp. The filter comes from KOVA_LOG
// ("info", "kova_desktop_lib::shortcuts=debug,warn", ...); unset means errors only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::log {

enum class Level { off = 0, error, warn, info, debug, trace };

struct Directive {
  std::string target;  // empty: every target
  Level level;
};

class Filter {
 public:
  // Parses a filter expression; unknown parts are ignored. An empty or absent
  // expression lets only errors through.
  static Filter parse(std::optional<std::string_view> expression);
  bool enabled(Level level, std::string_view target) const;

 private:
  std::vector<Directive> directives_;  // most specific target first
  Level default_level_ = Level::error;
};

enum class Style { automatic, always, never };
Style parse_style(std::optional<std::string_view> value);

// Installs the filter and style taken from KOVA_LOG and KOVA_LOG_STYLE.
void init_from_environment();
bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

inline constexpr std::string_view kHost = "kova_desktop_lib";
inline void error(std::string_view m, std::string_view t = kHost) { write(Level::error, t, m); }
inline void warn(std::string_view m, std::string_view t = kHost) { write(Level::warn, t, m); }
inline void info(std::string_view m, std::string_view t = kHost) { write(Level::info, t, m); }
inline void debug(std::string_view m, std::string_view t = kHost) { write(Level::debug, t, m); }

}  // namespace kova::log
