#pragma once

#include <map>
#include <string>

#include "auth/rate_limiter.h"
#include "net/application.h"
#include "routes/context.h"
#include "routes/route_table.h"
#include "streams/stream_gate.h"

namespace kova {

// The service behind the network layer: finds the route of a path, checks the
// caller, decodes the request, runs the route and encodes its answer.
class Service final : public net::Application {
 public:
  explicit Service(routes::Context& ctx);

  net::Response handle_post(const net::Request& request) override;
  std::optional<net::Response> handle_get(const net::Request& request) override;
  bool is_stream_path(std::string_view path) const override;
  void on_stream_open(net::ConnectionId connection, const net::Request& request) override;
  void on_stream_frame(net::ConnectionId connection, std::string_view frame, bool binary) override;
  void on_stream_closed(net::ConnectionId connection) override;

 private:
  routes::Context& ctx_;
  routes::RouteTable routes_;
  std::map<std::string, std::string, std::less<>> route_by_path_;
  auth::RateLimiter limiter_;
  streams::StreamGate gate_;

  net::Response run_route(const std::string& name, const routes::Route& route, const net::Request& request);
};

}  // namespace kova
