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
// Stopping, the answers being written and the streams' closing handshakes get this long before
// whatever is still open is dropped.
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kStopCheck = std::chrono::milliseconds(20);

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
  asio::steady_timer stop_check{io};
  std::chrono::steady_clock::time_point stop_deadline;
  std::function<void()> on_stopping;
  bool catching_signals = false;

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

  // At the cap a newcomer takes the place of a connection that has long said nothing; with none
  // such it is told to come back, in place of the oldest refusal still waiting when there are many.
  void start(tcp::socket socket) {
    // Small frames go out at once rather than waiting to be coalesced.
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (state.connections >= state.connection_cap) make_room(state.waiting, std::chrono::steady_clock::now());
    if (state.connections < state.connection_cap) {
      std::make_shared<HttpsSession>(std::move(socket), state, ConnectionSlot(state.connections), false)->run();
      return;
    }
    if (state.refusing >= kMaxRefusing) make_room(state.waiting_refusals, std::chrono::steady_clock::now());
    if (state.refusing < kMaxRefusing) {
      std::make_shared<HttpsSession>(std::move(socket), state, ConnectionSlot(state.refusing), true)->run();
      return;
    }
    socket.close(ignored);
  }

  static void make_room(IdleConnections& pool, std::chrono::steady_clock::time_point now) {
    if (auto session = pool.take_longest_waiting(now)) session->close_waiting();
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

  // Stops accepting, closes the connections waiting for a request, tells every stream the
  // service is going away, and ends once the answers in flight are written or the grace is over.
  void stop() {
    if (state.stopping) return;
    state.stopping = true;
    accept_pause.cancel();
    beast::error_code ignored;
    acceptor.close(ignored);
    for (const auto& session : state.waiting.take_all()) session->close_waiting();
    for (const auto& session : state.waiting_refusals.take_all()) session->close_waiting();
    std::vector<std::shared_ptr<WebSocketSession>> streams;
    for (const auto& [id, socket] : state.sockets) {
      if (auto stream = socket.lock()) streams.push_back(std::move(stream));
    }
    for (const auto& stream : streams) stream->go_away();
    stop_deadline = std::chrono::steady_clock::now() + kStopGrace;
    check_stopped();
  }

  void check_stopped() {
    if (state.connections + state.refusing == 0 || std::chrono::steady_clock::now() >= stop_deadline) return io.stop();
    stop_check.expires_after(kStopCheck);
    stop_check.async_wait([this](beast::error_code ec) {
      if (!ec) check_stopped();
    });
  }

  // The first signal stops the service in order; a second ends the process at once.
  void wait_for_signal() {
    signals.async_wait([this](beast::error_code ec, int number) {
      if (ec) return;
      if (state.stopping) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
      }
      std::cout << "Stopping: finishing the answers in flight (a second signal stops at once)" << std::endl;
      if (on_stopping) on_stopping();
      stop();
      wait_for_signal();
    });
  }
};

Server::Server(ServerConfig config, Application& app) : impl_(std::make_unique<Impl>(std::move(config), app)) {}

Server::~Server() = default;

uint16_t Server::port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::allow_origins(std::vector<std::string> origins) {
  impl_->state.config.allowed_origins = std::move(origins);
}

StreamSink& Server::streams() { return *impl_; }

void Server::on_stopping(std::function<void()> task) { impl_->on_stopping = std::move(task); }

void Server::stop_on_signals() {
  if (impl_->catching_signals) return;
  impl_->catching_signals = true;
  impl_->signals.add(SIGINT);
  impl_->signals.add(SIGTERM);
  impl_->wait_for_signal();
}

void Server::run(bool signals_stop) {
  if (signals_stop) stop_on_signals();
  impl_->accept();
  impl_->io.run();
  // Signals from here on take their default course: the process ends at once.
  beast::error_code ignored;
  impl_->signals.clear(ignored);
}

void Server::stop() {
  asio::post(impl_->io, [this] { impl_->stop(); });
}

}  // namespace kova::net
