#pragma once

// A small synchronous HTTPS and secure-WebSocket client that trusts only the
// service's own certificate authority and checks the host name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kova::testing {

struct HttpReply {
  int status = 0;
  std::string reason;
  std::string body;
  std::string set_cookie;
};

class StreamClient {
 public:
  virtual ~StreamClient() = default;
  virtual void send(const std::string& bytes) = 0;
  // Sends only the head of a binary frame that announces a payload of this size, so a refusal
  // on the head reaches the test instead of racing the rest of the payload.
  virtual void send_head(uint64_t payload_size) = 0;
  // Sends a whole binary frame of this many zero bytes before reading anything, as a sender does
  // that does not listen while it sends; throws when the connection is reset on the way.
  virtual void send_whole_frame(uint64_t payload_size) = 0;
  // The next binary frame; empty once the service closed the stream.
  virtual std::string read() = 0;
  virtual uint16_t close_code() const = 0;
  virtual std::string close_reason() const = 0;
  virtual void ping() = 0;
};

// An open connection that says nothing more; closed with the object.
class SilentConnection {
 public:
  virtual ~SilentConnection() = default;
};

// How far a silent connection goes before it falls silent.
enum class Silence { before_tls, after_tls, after_one_request };

class TlsClient {
 public:
  TlsClient(std::filesystem::path authority, uint16_t port);
  ~TlsClient();

  HttpReply post(const std::string& path, const std::string& body, const std::string& session = {},
                 const std::string& content_type = "application/x-msgpack");
  // Sends only the head of a request that announces a body of this size.
  HttpReply post_head(const std::string& path, size_t content_length);
  // Sends the head and then the whole body of zero bytes (in chunks when asked) before reading the
  // answer, as a client does that does not listen while it sends; status 0 when the connection is
  // reset on the way.
  HttpReply post_whole(const std::string& path, size_t body_size, bool chunked);
  // A connection that goes as far as asked and then falls silent; null when the service closed it
  // on the way (a request it is refused counts as closed).
  std::unique_ptr<SilentConnection> open_silent(Silence stage);
  // Sends these bytes as they are and reads one answer; status 0 when the service closes the
  // connection without one or says nothing for 5 s.
  HttpReply exchange(const std::string& bytes);
  // Fails with the HTTP status when the upgrade is refused.
  std::unique_ptr<StreamClient> open_stream(const std::string& path, const std::string& origin);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kova::testing
