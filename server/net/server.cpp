#include "net/server.h"

#include <csignal>
#include <stdexcept>

#include "net/beast.h"
#include "net/https_session.h"
#include "net/server_state.h"
#include "net/websocket_session.h"

namespace kova::net {
namespace {

ssl::context make_tls_context(const ServerConfig& config) {
  ssl::context tls(ssl::context::tls_server);
  tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                  ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  tls.use_certificate_chain_file(config.certificate_chain.string());
  tls.use_private_key_file(config.private_key.string(), ssl::context::pem);
  return tls;
}

}  // namespace

struct Server::Impl final : StreamSink {
  asio::io_context io{1};
  ServerState state;
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io};

  Impl(ServerConfig config, Application& app) : state{config, app, make_tls_context(config), {}, 1} {
    const tcp::endpoint endpoint(asio::ip::make_address(state.config.address), state.config.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
  }

  void accept() {
    acceptor.async_accept(io, [this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        // Small frames go out at once rather than waiting to be coalesced.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpsSession>(std::move(socket), state)->run();
      }
      accept();
    });
  }

  void push(ConnectionId connection, std::shared_ptr<const std::string> frame) override {
    if (auto socket = find(connection)) socket->push(std::move(frame));
  }

  void close(ConnectionId connection, uint16_t code, std::string reason) override {
    if (auto socket = find(connection)) socket->close(code, std::move(reason));
  }

  std::shared_ptr<WebSocketSession> find(ConnectionId connection) {
    const auto found = state.sockets.find(connection);
    return found == state.sockets.end() ? nullptr : found->second.lock();
  }

  void shut_down() {
    signals.cancel();
    beast::error_code ignored;
    acceptor.close(ignored);
    io.stop();
  }
};

Server::Server(ServerConfig config, Application& app) : impl_(std::make_unique<Impl>(std::move(config), app)) {}

Server::~Server() = default;

uint16_t Server::port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::allow_origins(std::vector<std::string> origins) {
  impl_->state.config.allowed_origins = std::move(origins);
}

StreamSink& Server::streams() { return *impl_; }

void Server::run(bool stop_on_signals) {
  if (stop_on_signals) {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([this](beast::error_code ec, int) {
      if (!ec) impl_->shut_down();
    });
  }
  impl_->accept();
  impl_->io.run();
}

void Server::stop() {
  asio::post(impl_->io, [this] { impl_->shut_down(); });
}

}  // namespace kova::net
