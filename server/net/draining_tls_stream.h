#pragma once

#include <array>
#include <chrono>
#include <memory>

#include "net/beast.h"

namespace kova::net {

// A TLS stream whose WebSocket teardown reads and drops what the peer still sends before it shuts
// TLS down. A close frame sent in the middle of the peer's message (1009 for one too large) is
// then read by the peer instead of being lost to the reset that closing with unread bytes causes.
// The reading ends at the peer's own TLS close, after a quiet moment, or at a bound.
class DrainingTlsStream : public TlsStream {
 public:
  explicit DrainingTlsStream(TlsStream&& stream) : TlsStream(std::move(stream)) {}

  // Found by the WebSocket stream's teardown ahead of the TLS stream's own.
  template <class Handler>
  friend auto async_teardown(beast::role_type, DrainingTlsStream& stream, Handler&& handler) {
    return asio::async_compose<Handler, void(beast::error_code)>(Drain{stream}, handler, stream);
  }

 private:
  static constexpr auto kQuiet = std::chrono::milliseconds(250);
  static constexpr auto kDrainTimeout = std::chrono::seconds(5);
  static constexpr size_t kDrainLimit = 256 * 1024 * 1024;
  static constexpr auto kShutdownTimeout = std::chrono::seconds(1);

  struct Drain {
    DrainingTlsStream& stream;
    std::unique_ptr<std::array<char, 16 * 1024>> scratch = std::make_unique<std::array<char, 16 * 1024>>();
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kDrainTimeout;
    size_t drained = 0;
    bool shutting_down = false;

    template <class Self>
    void operator()(Self& self, beast::error_code ec = {}, size_t bytes = 0) {
      if (shutting_down) return self.complete(ec);
      drained += bytes;
      if (!ec && drained < kDrainLimit && std::chrono::steady_clock::now() < deadline) {
        beast::get_lowest_layer(stream).expires_after(kQuiet);
        return stream.async_read_some(asio::buffer(*scratch), std::move(self));
      }
      // Quiet: the socket is closed already, with nothing unread.
      if (ec == beast::error::timeout) return self.complete({});
      shutting_down = true;
      beast::get_lowest_layer(stream).expires_after(kShutdownTimeout);
      stream.async_shutdown(std::move(self));
    }
  };
};

}  // namespace kova::net
