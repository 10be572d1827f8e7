#include "net/server.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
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

constexpr size_t kDefaultMaxConnections = 256;
// Descriptors kept back from connections: the database and its journal, the outbox, the
// certificates, the listening socket, and the refusals below.
constexpr size_t kReservedDescriptors = 48;
// Connections over the cap that are told 503 at the same time; more are closed unanswered.
constexpr size_t kMaxRefusing = 16;
constexpr auto kFirstBackoff = std::chrono::milliseconds(10);
constexpr auto kLongestBackoff = std::chrono::milliseconds(1000);

size_t connection_cap(const ServerConfig& config) {
  if (config.max_connections > 0) return config.max_connections;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kDefaultMaxConnections;
  const auto descriptors = static_cast<size_t>(limit.rlim_cur);
  const size_t usable = descriptors > 2 * kReservedDescriptors ? descriptors - kReservedDescriptors : descriptors / 2;
  return std::max<size_t>(1, std::min(kDefaultMaxConnections, usable));
}

// Failures of accept that say the process or the system has no room for another connection;
// retrying at once would only fail again.
bool out_of_resources(const beast::error_code& ec) {
  if (ec.category() != asio::error::get_system_category()) return false;
  const int value = ec.value();
  return value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM;
}

}  // namespace

struct Server::Impl final : StreamSink {
  // The state outlives the I/O context: sessions still queued there give their slots back to it.
  ServerState state;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io};
  asio::steady_timer accept_pause{io};
  std::chrono::milliseconds backoff{0};

  Impl(ServerConfig config, Application& app) : state{config, app, make_tls_context(config), {}, 1} {
    state.connection_cap = connection_cap(state.config);
    const tcp::endpoint endpoint(asio::ip::make_address(state.config.address), state.config.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
  }

  void accept() {
    acceptor.async_accept(io, [this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (ec) return accept_failed(ec);
      if (backoff.count() > 0) {
        std::cerr << "accepting connections again" << std::endl;
        backoff = std::chrono::milliseconds(0);
      }
      start(std::move(socket));
      accept();
    });
  }

  void start(tcp::socket socket) {
    // Small frames go out at once rather than waiting to be coalesced.
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (state.connections < state.connection_cap) {
      std::make_shared<HttpsSession>(std::move(socket), state, ConnectionSlot(state.connections), false)->run();
    } else if (state.refusing < kMaxRefusing) {
      std::make_shared<HttpsSession>(std::move(socket), state, ConnectionSlot(state.refusing), true)->run();
    } else {
      socket.close(ignored);
    }
  }

  // Out of descriptors the listening socket stays readable, so accepting again at once would
  // spin: wait, longer each time, until a connection closes and one is free.
  void accept_failed(const beast::error_code& ec) {
    if (ec == asio::error::operation_aborted) return;
    if (!out_of_resources(ec)) return accept();
    if (backoff.count() == 0) {
      std::cerr << "cannot accept connections (" << ec.message() << "); waiting for descriptors to free up"
                << std::endl;
      backoff = kFirstBackoff;
    } else {
      backoff = std::min(backoff * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestBackoff));
    }
    accept_pause.expires_after(backoff);
    accept_pause.async_wait([this](beast::error_code wait_error) {
      if (!wait_error && acceptor.is_open()) accept();
    });
  }

  void push(ConnectionId connection, std::shared_ptr<const std::string> frame) override {
    if (auto socket = find(connection)) socket->push(std::move(frame));
  }

  void close(ConnectionId connection, uint16_t code, std::string reason) override {
    if (auto socket = find(connection)) socket->close(code, std::move(reason));
  }

  void after(std::chrono::milliseconds delay, std::function<void()> task) override {
    auto timer = std::make_shared<asio::steady_timer>(io, delay);
    timer->async_wait([timer, task = std::move(task)](beast::error_code ec) {
      if (!ec) task();
    });
  }

  std::shared_ptr<WebSocketSession> find(ConnectionId connection) {
    const auto found = state.sockets.find(connection);
    return found == state.sockets.end() ? nullptr : found->second.lock();
  }

  void shut_down() {
    signals.cancel();
    accept_pause.cancel();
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
