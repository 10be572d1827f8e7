#include "net/https_session.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>

#include "net/static_files.h"
#include "net/websocket_session.h"

namespace kova::net {
namespace {

// The TLS handshake and the first request's head must come this soon after the connection opens;
// a kept-alive connection may wait this long for its next request; a body, this long to arrive.
constexpr auto kFirstRequestTimeout = std::chrono::seconds(10);
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kBodyTimeout = std::chrono::seconds(60);
// At the connection cap a newcomer takes the place of a connection that has not sent its first
// request this long after it opened, or of a kept-alive one idle this long.
constexpr auto kFirstRequestGrace = std::chrono::seconds(2);
constexpr auto kKeepAliveGrace = std::chrono::seconds(5);
// A connection over the cap gets this long to say what it wants before it is dropped.
constexpr auto kRefusalTimeout = std::chrono::seconds(5);
// The request line and headers together, the target alone, and how many header fields.
constexpr uint32_t kHeaderLimit = 16 * 1024;
constexpr size_t kTargetLimit = 8 * 1024;
constexpr size_t kFieldLimit = 100;
// After refusing a request mid-way, what the client still sends is read and dropped, up to this
// much and for this long in all, so that closing does not reset the connection before a client
// that sends its whole request before it reads has read the answer.
constexpr size_t kDrainLimit = 256 * 1024 * 1024;
constexpr auto kDrainTimeout = std::chrono::seconds(5);

HttpResponse bare_status(http::status status, std::string_view reason) {
  HttpResponse response{status, 11};
  response.reason(reason);
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

// The answer to a request the parser refused, when there is one to give. The parser reads the
// request line before the fields: a head too large before its target is known, or with a target
// over the limit, is too large because of the target.
std::optional<HttpResponse> answer_to_parse_error(const beast::error_code& ec, std::string_view target) {
  if (ec == http::error::body_limit) return bare_status(http::status::payload_too_large, "Payload Too Large");
  if (ec == http::error::header_limit) {
    if (target.empty() || target.size() > kTargetLimit) return bare_status(http::status::uri_too_long, "URI Too Long");
    return bare_status(http::status::request_header_fields_too_large, "Request Header Fields Too Large");
  }
  // A peer that went away mid-request hears nothing; everything else the parser names is
  // malformed framing: a bad request line, a field without a colon, conflicting or repeated
  // lengths, a bad chunk size.
  if (ec.category() != http::make_error_code(http::error::bad_method).category()) return std::nullopt;
  if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == http::error::need_more ||
      ec == http::error::need_buffer) {
    return std::nullopt;
  }
  return bare_status(http::status::bad_request, "Bad Request");
}

HttpResponse plain_status(const HttpRequest& request, http::status status, std::string_view reason) {
  HttpResponse response{status, request.version()};
  response.reason(reason);
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

Request to_request(const HttpRequest& request, const tcp::socket& socket) {
  Request out;
  out.method = std::string(request.method_string());
  const auto target = request.target();
  out.path = std::string(target.substr(0, target.find('?')));
  if (const auto mark = target.find('?'); mark != target.npos) out.query = std::string(target.substr(mark + 1));
  out.body = request.body();
  out.content_type = std::string(request[http::field::content_type]);
  out.authorization = std::string(request[http::field::authorization]);
  out.cookie = std::string(request[http::field::cookie]);
  out.user_agent = std::string(request[http::field::user_agent]);
  out.referer = std::string(request[http::field::referer]);
  out.origin = std::string(request[http::field::origin]);
  out.content_range = std::string(request[http::field::content_range]);
  out.if_none_match = std::string(request[http::field::if_none_match]);
  out.accept_language = std::string(request[http::field::accept_language]);
  beast::error_code ec;
  const auto endpoint = socket.remote_endpoint(ec);
  if (!ec) out.client_address = endpoint.address().to_string();
  return out;
}

}  // namespace

HttpsSession::HttpsSession(tcp::socket&& socket, ServerState& state, ConnectionSlot slot, bool refusing)
    : stream_(std::move(socket), state.tls), state_(state), slot_(std::move(slot)), refusing_(refusing) {}

HttpsSession::~HttpsSession() { stop_waiting(); }

void HttpsSession::run() {
  wait_for_request(refusing_ ? kRefusalTimeout : kFirstRequestTimeout,
                   refusing_ ? IdleConnections::Clock::duration::zero() : kFirstRequestGrace);
  stream_.async_handshake(ssl::stream_base::server,
                          beast::bind_front_handler(&HttpsSession::on_handshake, shared_from_this()));
}

void HttpsSession::close_waiting() {
  waiting_ = 0;
  slot_.release();
  beast::get_lowest_layer(stream_).close();
}

void HttpsSession::wait_for_request(IdleConnections::Clock::duration timeout, IdleConnections::Clock::duration grace) {
  beast::get_lowest_layer(stream_).expires_after(timeout);
  waiting_ = pool().add(weak_from_this(), grace);
}

void HttpsSession::stop_waiting() {
  if (waiting_) pool().remove(std::exchange(waiting_, 0));
}

IdleConnections& HttpsSession::pool() { return refusing_ ? state_.waiting_refusals : state_.waiting; }

void HttpsSession::on_handshake(beast::error_code ec) {
  if (ec) return;
  read_header();
}

void HttpsSession::read_next_request() {
  wait_for_request(kIdleTimeout, kKeepAliveGrace);
  read_header();
}

void HttpsSession::read_header() {
  parser_.emplace();
  parser_->body_limit(state_.config.body_limit);
  parser_->header_limit(kHeaderLimit);
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpsSession::on_header, shared_from_this()));
}

void HttpsSession::on_header(beast::error_code ec, size_t) {
  stop_waiting();
  if (ec || parser_->is_done()) return on_read(ec, 0);
  beast::get_lowest_layer(stream_).expires_after(refusing_ ? kRefusalTimeout : kBodyTimeout);
  http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpsSession::on_read, shared_from_this()));
}

void HttpsSession::on_read(beast::error_code ec, size_t) {
  if (ec == http::error::end_of_stream) return do_close();
  if (ec) {
    if (auto response = answer_to_parse_error(ec, parser_->get().target())) {
      draining_ = true;
      return send(std::move(*response));
    }
    return;
  }
  HttpRequest request = parser_->release();
  if (request.target().size() > kTargetLimit) {
    draining_ = true;
    return send(bare_status(http::status::uri_too_long, "URI Too Long"));
  }
  if (static_cast<size_t>(std::distance(request.begin(), request.end())) > kFieldLimit) {
    draining_ = true;
    return send(bare_status(http::status::request_header_fields_too_large, "Request Header Fields Too Large"));
  }
  if (refusing_) {
    auto response = plain_status(request, http::status::service_unavailable, "Service Unavailable");
    response.set(http::field::retry_after, "1");
    response.keep_alive(false);
    return send(std::move(response));
  }
  if (websocket::is_upgrade(request)) return upgrade(std::move(request));
  send(answer(request));
}

void HttpsSession::upgrade(HttpRequest&& request) {
  const auto path = to_request(request, beast::get_lowest_layer(stream_).socket()).path;
  if (!state_.app.is_stream_path(path)) return send(plain_status(request, http::status::not_found, "Not Found"));
  if (!state_.origin_allowed(request[http::field::origin])) {
    return send(plain_status(request, http::status::forbidden, "Forbidden"));
  }
  beast::get_lowest_layer(stream_).expires_never();
  auto socket = std::make_shared<WebSocketSession>(std::move(stream_), state_, std::move(slot_));
  socket->run(std::move(request));
}

HttpResponse HttpsSession::answer(const HttpRequest& request) {
  if (request.method() == http::verb::post) return answer_post(request);
  if (request.method() == http::verb::get) return answer_get(request);
  if (auto answer = state_.app.handle_other(to_request(request, beast::get_lowest_layer(stream_).socket()))) {
    return to_http(request, *answer);
  }
  return plain_status(request, http::status::method_not_allowed, "Method Not Allowed");
}

HttpResponse HttpsSession::answer_post(const HttpRequest& request) {
  if (!state_.origin_allowed(request[http::field::origin])) {
    return plain_status(request, http::status::forbidden, "Forbidden");
  }
  return to_http(request, state_.app.handle_post(to_request(request, beast::get_lowest_layer(stream_).socket())));
}

HttpResponse HttpsSession::to_http(const HttpRequest& request, const Response& result) {
  HttpResponse response{static_cast<http::status>(result.status), request.version()};
  response.reason(result.reason);
  response.keep_alive(request.keep_alive());
  const bool caching_given = std::any_of(result.headers.begin(), result.headers.end(), [](const auto& header) {
    return beast::iequals(header.first, "Cache-Control");
  });
  if (!caching_given) response.set(http::field::cache_control, "no-store");
  if (!result.content_type.empty()) response.set(http::field::content_type, result.content_type);
  for (const auto& [name, value] : result.headers) response.insert(name, value);
  response.body() = result.body;
  response.prepare_payload();
  return response;
}

HttpResponse HttpsSession::answer_get(const HttpRequest& request) {
  if (auto page = state_.app.handle_get(to_request(request, beast::get_lowest_layer(stream_).socket()))) {
    return to_http(request, *page);
  }
  if (!state_.config.ui_root) return plain_status(request, http::status::not_found, "Not Found");
  const auto target = request.target();
  auto file = find_static_file(*state_.config.ui_root, target.substr(0, target.find('?')));
  if (!file) return plain_status(request, http::status::not_found, "Not Found");
  HttpResponse response{http::status::ok, request.version()};
  response.keep_alive(request.keep_alive());
  response.set(http::field::content_type, file->content_type);
  response.set(http::field::cache_control, "no-cache");
  response.body() = std::move(file->content);
  response.prepare_payload();
  return response;
}

void HttpsSession::send(HttpResponse&& response) {
  if (state_.stopping) response.keep_alive(false);
  response_ = std::make_shared<HttpResponse>(std::move(response));
  const bool close = response_->need_eof();
  http::async_write(stream_, *response_,
                    beast::bind_front_handler(&HttpsSession::on_write, shared_from_this(), close));
}

void HttpsSession::on_write(bool close, beast::error_code ec, size_t) {
  if (ec) return;
  if (close || state_.stopping) return do_close();
  response_.reset();
  read_next_request();
}

void HttpsSession::do_close() {
  if (draining_) return drain();
  beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
  stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
}

void HttpsSession::drain() {
  draining_ = false;
  beast::get_lowest_layer(stream_).expires_after(kDrainTimeout);
  drain_more();
}

void HttpsSession::drain_more() {
  stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t bytes) {
    self->drained_ += bytes;
    if (ec == beast::error::timeout) return;
    if (ec || self->drained_ >= kDrainLimit) return self->do_close();
    self->drain_more();
  });
}

}  // namespace kova::net
