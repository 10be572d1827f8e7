// URLs read by GLib's GUri, as libsoup reads the addresses it is given.
#include "shell/url.h"

#include <glib.h>

namespace kova::shell {

std::optional<UrlParts> parse_url(std::string_view text) {
  GUri* uri = g_uri_parse(std::string(text).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<UrlParts> parts;
  if (g_uri_get_host(uri) != nullptr) {
    parts = UrlParts{g_uri_get_scheme(uri), g_uri_get_host(uri), g_uri_get_path(uri), g_uri_get_port(uri)};
  }
  g_uri_unref(uri);
  return parts;
}

}  // namespace kova::shell
