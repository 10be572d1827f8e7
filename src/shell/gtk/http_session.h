#pragma once
// The HTTP plug-in's requests on libsoup 3, on the main loop: one session for the process, which
// trusts the local service's own authority (when there is one) besides the system's.
#include <filesystem>
#include <memory>
#include <optional>

#include "shell/http_exchange.h"

namespace kova::shell::gtk {

struct HttpSessionState;

class HttpSession {
 public:
  explicit HttpSession(const std::optional<std::filesystem::path>& extra_ca_file);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  Result<std::unique_ptr<HttpExchange>> open(const HttpRequest& request);

 private:
  std::shared_ptr<HttpSessionState> state_;  // shared with the requests in flight
};

}  // namespace kova::shell::gtk
