/*
 * Writes timestamped lines to stderr for records that pass a filter. init_from_environment loads
 * the filter and the colour choice into one process-wide sink, which starts with the default
 * filter and no colour. Filter::parse reads an expression into a default level and directives
 * sorted longest target first, and Filter::enabled lets the first matching directive decide. The
 * sink's mutex is held for the check and the output, so lines from different threads do not mix.
 */
#include "shell/log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace kova::log {
namespace {

std::optional<Level> parse_level(std::string_view text) {
  struct Name {
    std::string_view name;
    Level level;
  };
  static constexpr Name names[] = {{"off", Level::off},     {"error", Level::error}, {"warn", Level::warn},
                                   {"warning", Level::warn}, {"info", Level::info},   {"debug", Level::debug},
                                   {"trace", Level::trace}};
  for (const auto& n : names) {
    // Only the input is lower-cased, so names in the table must be lower-case. The lengths are
    // compared too: "WARN" matches, "warnx" does not.
    if (std::equal(text.begin(), text.end(), n.name.begin(), n.name.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      return n.level;
    }
  }
  return std::nullopt;
}

// The result points into the same text and lives no longer than it. The casts are needed because
// isspace does not accept negative values, which a plain char may hold.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A directive's target matches the record's target itself and every target below it.
bool target_matches(std::string_view directive, std::string_view target) {
  // "net" matches "net" and "net::http" but not "network", as what follows the directive must
  // begin with "::".
  if (!target.starts_with(directive)) return false;
  return target.size() == directive.size() || target.substr(directive.size()).starts_with("::");
}

// Padded to five characters so that the targets line up.
std::string_view level_name(Level level) {
  switch (level) {
    case Level::error: return "ERROR";
    case Level::warn: return "WARN ";
    case Level::info: return "INFO ";
    case Level::debug: return "DEBUG";
    case Level::trace: return "TRACE";
    case Level::off: break;
  }
  return "";
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::error: return "\x1b[31m";
    case Level::warn: return "\x1b[33m";
    case Level::info: return "\x1b[32m";
    case Level::debug: return "\x1b[34m";
    default: return "\x1b[36m";
  }
}

struct Sink {
  std::mutex mutex;
  Filter filter = Filter::parse(std::nullopt);
  bool colour = false;
};

// Built on first use, so logging from another static object's constructor finds it ready.
Sink& sink() {
  static Sink s;
  return s;
}

// An unset variable gives nullopt, one set to nothing an empty view; the NO_COLOR test relies on
// the difference.
std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

// For "info,net=warn,net::http=trace" the default is info and "net::http" is sorted ahead of
// "net". A debug record from "net::http" then passes, while an info record from "net" is dropped.
Filter Filter::parse(std::optional<std::string_view> expression) {
  Filter filter;
  if (!expression) return filter;
  std::string_view rest = *expression;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view part = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (part.empty()) continue;
    const auto eq = part.find('=');
    if (eq == std::string_view::npos) {
      // A bare word is tried as a level first and becomes a target only if it is none. Of several
      // bare levels the last one stays.
      if (auto level = parse_level(part)) {
        filter.default_level_ = *level;
      } else {
        filter.directives_.push_back({std::string(part), Level::trace});  // a bare target: everything
      }
      continue;
    }
    // An entry whose level cannot be read is left out, and the rest of the expression still
    // counts.
    if (auto level = parse_level(trim(part.substr(eq + 1)))) {
      filter.directives_.push_back({std::string(trim(part.substr(0, eq))), *level});
    }
  }
  // The sort is stable, so when a target is named twice the earlier entry wins.
  std::stable_sort(filter.directives_.begin(), filter.directives_.end(),
                   [](const Directive& a, const Directive& b) { return a.target.size() > b.target.size(); });
  return filter;
}

bool Filter::enabled(Level level, std::string_view target) const {
  for (const auto& d : directives_) {
    // The first match settles it even when it refuses: with "debug,net=error" a warning from "net"
    // does not fall back to debug.
    if (target_matches(d.target, target)) return level <= d.level;
  }
  return level <= default_level_;
}

// The comparison is case-sensitive; an unset variable or any other word means automatic.
Style parse_style(std::optional<std::string_view> value) {
  if (value == "always") return Style::always;
  if (value == "never") return Style::never;
  return Style::automatic;
}

void init_from_environment() {
  auto& s = sink();
  std::lock_guard lock(s.mutex);
  s.filter = Filter::parse(env("KOVA_LOG"));
  switch (parse_style(env("KOVA_LOG_STYLE"))) {
    case Style::always: s.colour = true; break;
    case Style::never: s.colour = false; break;
    case Style::automatic: s.colour = isatty(STDERR_FILENO) == 1 && env("NO_COLOR") == std::nullopt; break;
  }
}

bool enabled(Level level, std::string_view target) {
  auto& s = sink();
  std::lock_guard lock(s.mutex);
  return s.filter.enabled(level, target);
}

void write(Level level, std::string_view target, std::string_view message) {
  auto& s = sink();
  std::lock_guard lock(s.mutex);
  if (!s.filter.enabled(level, target)) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps just the part below a second: 5123 ms gives 123.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  const std::string_view name = level_name(level);
  if (s.colour) {
    const std::string_view c = level_colour(level);
    // The views need not end in a null byte, so each is printed with its length.
    std::fprintf(stderr, "[%s.%03dZ %.*s%.*s\x1b[0m %.*s] %.*s\n", stamp, static_cast<int>(millis),
                 static_cast<int>(c.size()), c.data(), static_cast<int>(name.size()), name.data(),
                 static_cast<int>(target.size()), target.data(), static_cast<int>(message.size()), message.data());
  } else {
    std::fprintf(stderr, "[%s.%03dZ %.*s %.*s] %.*s\n", stamp, static_cast<int>(millis),
                 static_cast<int>(name.size()), name.data(), static_cast<int>(target.size()), target.data(),
                 static_cast<int>(message.size()), message.data());
  }
  std::fflush(stderr);
}

}  // namespace kova::log
