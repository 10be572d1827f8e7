#pragma once

#include <string>

namespace kova::routes {

// Ends a route with an unsuccessful status. The reason is the status text the
// client shows; empty means the status's usual title.
struct RouteError {
  int status;
  std::string reason;
};

[[noreturn]] inline void fail(int status, std::string reason = {}) { throw RouteError{status, std::move(reason)}; }

// The titles of the statuses the routes answer with.
inline std::string status_title(int status) {
  switch (status) {
    case 400: return "Invalid Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 498: return "Session Expired";
    case 501: return "Not Implemented";
    default: return "Internal Server Error";
  }
}

}  // namespace kova::routes
