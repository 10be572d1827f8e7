#include "tls_client.h"

#include <utility>

#include <algorithm>
#include <sstream>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace kova::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr const char* kHost = "localhost";

class SecureStream final : public StreamClient {
 public:
  explicit SecureStream(std::unique_ptr<websocket::stream<TlsStream>> socket) : socket_(std::move(socket)) {}

  void send(const std::string& bytes) override {
    socket_->binary(true);
    socket_->write(asio::buffer(bytes));
  }

  // Announces a payload and sends none of it. The bytes go below the WebSocket layer but still
  // through TLS, since that layer would write only complete, correct frames.
  void send_head(uint64_t payload_size) override {
    // FIN and binary; masked (a client's frames always are) with a 64-bit length; a zero mask.
    std::string head = {'\x82', '\xff'};
    // Highest byte first: a size of 1000 becomes six zero bytes, then 03 and e8.
    for (int shift = 56; shift >= 0; shift -= 8) head.push_back(static_cast<char>((payload_size >> shift) & 0xff));
    // Masking is an XOR with these four bytes, so with zeros the payload can follow as it is.
    head.append(4, '\0');
    asio::write(socket_->next_layer(), asio::buffer(head));
  }

  void send_whole_frame(uint64_t payload_size) override {
    send_head(payload_size);
    const std::string zeros(1024 * 1024, '\0');
    for (uint64_t sent = 0; sent < payload_size; sent += zeros.size()) {
      // The last block is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB. The
      // subtraction cannot wrap, as the loop runs only while `sent` is below the size.
      asio::write(socket_->next_layer(), asio::buffer(zeros, std::min<uint64_t>(zeros.size(), payload_size - sent)));
    }
  }

  std::string read() override {
    beast::flat_buffer buffer;
    beast::error_code ec;
    socket_->read(buffer, ec);
    // A close by the server ends here too. An empty message gives the same result, so `close_code`
    // has to tell them apart.
    if (ec) return {};
    return beast::buffers_to_string(buffer.data());
  }

  // Filled in when a read meets the server's close frame, so call `read` first; until then the
  // code is 0.
  uint16_t close_code() const override { return socket_->reason().code; }
  std::string close_reason() const override { return std::string(socket_->reason().reason.c_str()); }
  void ping() override { socket_->ping({}); }

 private:
  std::unique_ptr<websocket::stream<TlsStream>> socket_;
};

// Owning the stream is what keeps the connection open; destroying the object closes the socket.
template <typename Stream>
class Silent final : public SilentConnection {
 public:
  explicit Silent(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

 private:
  std::unique_ptr<Stream> stream_;
};

HttpReply reply_of(const http::response<http::string_body>& response) {
  return HttpReply{static_cast<int>(response.result_int()), std::string(response.reason()), response.body(),
                   std::string(response[http::field::set_cookie])};
}

}  // namespace

struct TlsClient::Impl {
  asio::io_context io;
  ssl::context tls{ssl::context::tls_client};
  uint16_t port;

  std::unique_ptr<TlsStream> connect() {
    auto stream = std::make_unique<TlsStream>(io, tls);
    // The connection is made by address, so TLS has to be told the name separately: here for the
    // server to see, and in the next call for checking the certificate.
    SSL_set_tlsext_host_name(stream->native_handle(), kHost);
    stream->set_verify_callback(ssl::host_name_verification(kHost));
    beast::get_lowest_layer(*stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    stream->handshake(ssl::stream_base::client);
    return stream;
  }
};

TlsClient::TlsClient(std::filesystem::path authority, uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->port = port;
  impl_->tls.load_verify_file(authority.string());
  // Without this mode a failed certificate check would not stop the handshake.
  impl_->tls.set_verify_mode(ssl::verify_peer);
}

TlsClient::~TlsClient() = default;

HttpReply TlsClient::post(const std::string& path, const std::string& body, const std::string& session,
                          const std::string& content_type) {
  auto stream = impl_->connect();
  http::request<http::string_body> request{http::verb::post, path, 11};
  request.set(http::field::host, kHost);
  request.set(http::field::content_type, content_type);
  if (!session.empty()) request.set(http::field::authorization, "Bearer " + session);
  request.body() = body;
  // Works out Content-Length from the body, so it must come after the body is set.
  request.prepare_payload();
  http::write(*stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(*stream, buffer, response);
  return HttpReply{static_cast<int>(response.result_int()), std::string(response.reason()), response.body(),
                   std::string(response[http::field::set_cookie])};
}

// Promises a body and sends only the headers. The read returns once the server answers from those
// alone, and throws if it closes without a reply.
HttpReply TlsClient::post_head(const std::string& path, size_t content_length) {
  auto stream = impl_->connect();
  const std::string head = "POST " + path + " HTTP/1.1\r\nHost: " + kHost +
                           "\r\nContent-Type: application/x-msgpack\r\nContent-Length: " +
                           std::to_string(content_length) + "\r\n\r\n";
  asio::write(*stream, asio::buffer(head));
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(*stream, buffer, response);
  return HttpReply{static_cast<int>(response.result_int()), std::string(response.reason()), response.body(), {}};
}

HttpReply TlsClient::post_whole(const std::string& path, size_t body_size, bool chunked) {
  auto stream = impl_->connect();
  const std::string length = chunked ? "Transfer-Encoding: chunked" : "Content-Length: " + std::to_string(body_size);
  const std::string head = "POST " + path + " HTTP/1.1\r\nHost: " + kHost +
                           "\r\nContent-Type: application/x-msgpack\r\n" + length + "\r\n\r\n";
  const std::string block(1024 * 1024, '\0');
  std::ostringstream chunk_size;
  // Chunk sizes are written in hex: a block of 1048576 bytes is announced as 100000.
  chunk_size << std::hex << block.size() << "\r\n";
  const std::string chunk_head = chunk_size.str();
  beast::error_code ec;
  asio::write(*stream, asio::buffer(head), ec);
  // Blocks are sent whole, so `body_size` should be a multiple of 1 MiB. The first failed write
  // ends the sending, and the caller gets an empty reply instead of an exception.
  for (size_t sent = 0; sent < body_size && !ec; sent += block.size()) {
    if (chunked) asio::write(*stream, asio::buffer(chunk_head), ec);
    if (!ec) asio::write(*stream, asio::buffer(block), ec);
    if (chunked && !ec) asio::write(*stream, asio::buffer("\r\n", 2), ec);
  }
  // A chunk of size zero marks the end of the body; without it the server would go on waiting.
  if (chunked && !ec) asio::write(*stream, asio::buffer("0\r\n\r\n", 5), ec);
  if (ec) return {};
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(*stream, buffer, response, ec);
  return ec ? HttpReply{} : reply_of(response);
}

// Returns null if the server ends the connection before the wanted stage. The stage before TLS has
// no such result: a failed connect throws.
std::unique_ptr<SilentConnection> TlsClient::open_silent(Silence stage) {
  if (stage == Silence::before_tls) {
    auto socket = std::make_unique<tcp::socket>(impl_->io);
    socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), impl_->port));
    return std::make_unique<Silent<tcp::socket>>(std::move(socket));
  }
  std::unique_ptr<TlsStream> stream;
  try {
    stream = impl_->connect();
  } catch (const std::exception&) {
    return nullptr;
  }
  if (stage == Silence::after_one_request) {
    http::request<http::string_body> request{http::verb::post, "/no-such-route", 11};
    request.set(http::field::host, kHost);
    request.set(http::field::content_type, "application/x-msgpack");
    request.body() = "\x80";
    request.prepare_payload();
    beast::error_code ec;
    http::write(*stream, request, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    if (!ec) http::read(*stream, buffer, response, ec);
    // A server that will not keep the connection alive leaves nothing to hold idle.
    if (ec || !response.keep_alive()) return nullptr;
  }
  return std::make_unique<Silent<TlsStream>>(std::move(stream));
}

HttpReply TlsClient::exchange(const std::string& bytes) {
  auto stream = impl_->connect();
  HttpReply reply;
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  // Write and read at once: the answer may come while the bytes are still going out.
  asio::async_write(*stream, asio::buffer(bytes), [](beast::error_code, size_t) {});
  http::async_read(*stream, buffer, response, [&](beast::error_code ec, size_t) {
    if (!ec) reply = HttpReply{static_cast<int>(response.result_int()), std::string(response.reason()), response.body(), {}};
  });
  // An `io_context` that has run out of work stays stopped, and `run_for` would return at once on
  // a second call.
  impl_->io.restart();
  // Ends early when both operations finish; five seconds is the most it waits.
  impl_->io.run_for(std::chrono::seconds(5));
  beast::error_code ignored;
  // Cancels whatever is still pending. The second run then delivers those handlers while the
  // reply, buffer and response they refer to still exist.
  beast::get_lowest_layer(*stream).socket().close(ignored);
  impl_->io.restart();
  impl_->io.run();
  return reply;
}

std::unique_ptr<StreamClient> TlsClient::open_stream(const std::string& path, const std::string& origin) {
  auto socket = std::make_unique<websocket::stream<TlsStream>>(std::move(*impl_->connect()));
  // Must be set before the handshake, as it edits the upgrade request. An empty `origin` sends no
  // Origin header.
  socket->set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    if (!origin.empty()) request.set(http::field::origin, origin);
  }));
  socket->handshake(kHost, path);
  return std::make_unique<SecureStream>(std::move(socket));
}

}  // namespace kova::testing
