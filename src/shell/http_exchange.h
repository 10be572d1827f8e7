#pragma once
// One HTTP request and its response on the desktop's network stack, for the HTTP plug-in. It is
// used on the main thread, and its callbacks come there, each exactly once per call.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/result.h"

namespace kova::shell {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;  // (name, value) in order

struct HttpRequest {
  std::string method;
  std::string url;
  HttpHeaders headers;
  bool follow_redirects = true;
};

struct HttpResponseHead {
  unsigned status = 0;
  std::string status_text;
  std::string url;  // where the request ended, after redirects
  HttpHeaders headers;
};

class HttpExchange {
 public:
  virtual ~HttpExchange() = default;
  // Sends the request with its body, if any; on_head gets the response head or the error.
  virtual void send(std::optional<std::string> body, std::function<void(Result<HttpResponseHead>)> on_head) = 0;
  // Reads the next piece of the response body; an empty piece ends the body. Call it again only
  // after the last piece arrived.
  virtual void read(std::function<void(Result<std::string>)> on_piece) = 0;
  // Abandons whatever is in flight: its callback gets an error.
  virtual void cancel() = 0;
};

}  // namespace kova::shell
