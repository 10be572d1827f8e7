#pragma once
// Absolute URLs read the way the desktop's network stack reads them, so that a check of an address
// and the request that goes there agree on its host and path.
#include <optional>
#include <string>
#include <string_view>

namespace kova::shell {

struct UrlParts {
  std::string scheme;
  std::string host;  // not lower-cased
  std::string path;  // percent-decoded
  int port = -1;     // -1 when the URL names none
};

// nullopt for text that is no absolute URL with a host.
std::optional<UrlParts> parse_url(std::string_view text);

}  // namespace kova::shell
