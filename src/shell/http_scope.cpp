/*
 * Decides whether a URL falls under one of a list of patterns. The URL and the patterns go through
 * the same parse, so hosts are lower-case and default ports explicit before scheme, port, host and
 * path are compared. One match is enough; an empty list or an unreadable URL gives false.
 */
#include "shell/http_scope.h"

#include <algorithm>
#include <optional>

#include "shell/url.h"

namespace kova::shell {
namespace {

std::string ascii_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) -> char {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// The URL with its host lower-cased and the scheme's default port filled in.
std::optional<UrlParts> parse(std::string_view text) {
  auto p = parse_url(text);
  if (!p) return std::nullopt;
  p->host = ascii_lower(std::move(p->host));
  if (p->port == -1) p->port = p->scheme == "https" ? 443 : p->scheme == "http" ? 80 : -1;
  return p;
}

bool host_matches(const std::string& pattern, const std::string& host) {
  if (!pattern.starts_with("*.")) return pattern == host;
  const std::string_view suffix = std::string_view(pattern).substr(1);  // ".kova.gg"
  // The suffix keeps its dot: "*.kova.gg" takes "a.b.kova.gg" but neither "kova.gg" nor
  // "notkova.gg".
  return host.size() > suffix.size() && host.ends_with(suffix);
}

bool path_matches(const std::string& pattern, const std::string& path) {
  if (pattern.ends_with("*")) return path.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == path;
}

}  // namespace

bool url_allowed(const std::vector<std::string>& patterns, std::string_view url) {
  const auto target = parse(url);
  if (!target) return false;
  for (const auto& text : patterns) {
    std::string host_pattern;
    // GUri does not accept "*" in a host: read it with a stand-in label.
    std::string stand_in = text;
    if (const auto star = stand_in.find("://*."); star != std::string::npos) stand_in.replace(star + 3, 1, "wildcard");
    const auto pattern = parse(stand_in);
    if (!pattern) continue;
    // Puts the star back: "wildcard.kova.gg" without its first 8 letters is ".kova.gg", which
    // gives "*.kova.gg".
    host_pattern = pattern->host.starts_with("wildcard.") ? "*" + pattern->host.substr(8) : pattern->host;
    if (pattern->scheme == target->scheme && pattern->port == target->port && host_matches(host_pattern, target->host) &&
        path_matches(pattern->path, target->path.empty() ? "/" : target->path)) {
      return true;
    }
  }
  return false;
}

}  // namespace kova::shell
