#pragma once
// What the shell needs to turn the program into a running application; the
// product's own values are in src/manifest/.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/csp.h"
#include "shell/permissions.h"
#include "shell/shell.h"

namespace kova::shell {

struct Manifest {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the per-user folders
  std::string description;
  std::vector<WindowConfig> windows;  // created when the event loop starts
  std::vector<CspDirective> csp;
  Permissions permissions;
  std::vector<std::string> http_allow;  // URL patterns, "*" matches any text
  std::vector<std::string> deep_link_schemes;
  Icon icon;
  std::span<const Asset> assets;
  // Certificate authority trusted besides the system's (the local service's).
  std::optional<std::filesystem::path> extra_ca_file;
  // The local service's own certificate, which the web view accepts for its
  // secure WebSockets on these hosts (it has no way to trust an extra authority).
  std::optional<std::filesystem::path> extra_server_certificate;
  std::vector<std::string> extra_certificate_hosts;
  // A JSON object every page reads as window.__KOVA__.settings (the service addresses of this run).
  std::string page_settings = "{}";
};

}  // namespace kova::shell
