#include "net/websocket_session.h"

#include <chrono>

namespace kova::net {
namespace {

constexpr size_t kMaxFrame = 64 * 1024;
// Going away: the client reconnects and catches up from the routes.
constexpr uint16_t kGoingAway = 1001;
// The opening frame, which carries the session, must come this soon after the upgrade.
constexpr auto kOpeningDeadline = std::chrono::seconds(5);
constexpr uint16_t kPolicyViolation = 1008;

}  // namespace

WebSocketSession::WebSocketSession(TlsStream&& stream, ServerState& state, ConnectionSlot slot)
    : socket_(std::move(stream)),
      state_(state),
      slot_(std::move(slot)),
      id_(state.next_connection++),
      opening_deadline_(socket_.get_executor()) {}

void WebSocketSession::run(HttpRequest&& upgrade) {
  opening_.path = std::string(upgrade.target().substr(0, upgrade.target().find('?')));
  beast::error_code ec;
  const auto endpoint = beast::get_lowest_layer(socket_).socket().remote_endpoint(ec);
  if (!ec) opening_.client_address = endpoint.address().to_string();
  opening_.user_agent = std::string(upgrade[http::field::user_agent]);
  socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  socket_.read_message_max(kMaxFrame);
  socket_.binary(true);
  socket_.async_accept(upgrade, beast::bind_front_handler(&WebSocketSession::on_accept, shared_from_this()));
}

void WebSocketSession::on_accept(beast::error_code ec) {
  if (ec) return;
  open_ = true;
  state_.sockets[id_] = weak_from_this();
  state_.app.on_stream_open(id_, opening_);
  if (state_.stopping) go_away();
  opening_deadline_.expires_after(kOpeningDeadline);
  opening_deadline_.async_wait([self = shared_from_this()](beast::error_code wait_error) {
    if (!wait_error && !self->heard_) self->close(kPolicyViolation, "Authentication timeout");
  });
  do_read();
}

void WebSocketSession::do_read() {
  socket_.async_read(buffer_, beast::bind_front_handler(&WebSocketSession::on_read, shared_from_this()));
}

void WebSocketSession::on_read(beast::error_code ec, size_t bytes) {
  if (ec) return finish();
  if (!heard_) {
    heard_ = true;
    opening_deadline_.cancel();
  }
  const auto data = buffer_.cdata();
  const std::string_view frame(static_cast<const char*>(data.data()), bytes);
  if (!closing_) state_.app.on_stream_frame(id_, frame, socket_.got_binary());
  buffer_.consume(bytes);
  do_read();
}

void WebSocketSession::push(std::shared_ptr<const std::string> frame) {
  if (closing_ || !open_) return;
  if (queue_.size() >= state_.config.write_queue_limit) return close_too_slow();
  queue_.push_back(std::move(frame));
  if (!writing_) do_write();
}

void WebSocketSession::close(uint16_t code, std::string reason) {
  if (closing_ || !open_) return;
  closing_ = true;
  close_reason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
  // Frames queued before the close still go out first, so a stream's last item is never lost to
  // its end.
  if (!writing_) do_close();
}

void WebSocketSession::go_away() { close(kGoingAway, "Going away"); }

// Only a reader too slow for its queue loses the rest. A full queue always has its first frame
// being written, and that frame must outlive its write.
void WebSocketSession::close_too_slow() {
  queue_.erase(queue_.begin() + 1, queue_.end());
  close(kGoingAway, "Too slow");
}

void WebSocketSession::do_write() {
  writing_ = true;
  socket_.async_write(asio::buffer(*queue_.front()),
                      beast::bind_front_handler(&WebSocketSession::on_write, shared_from_this()));
}

void WebSocketSession::on_write(beast::error_code ec, size_t) {
  writing_ = false;
  if (ec) return;
  queue_.pop_front();
  if (!queue_.empty()) return do_write();
  if (closing_) do_close();
}

void WebSocketSession::do_close() {
  socket_.async_close(close_reason_, [self = shared_from_this()](beast::error_code) {});
}

void WebSocketSession::finish() {
  if (!open_) return;
  open_ = false;
  opening_deadline_.cancel();
  state_.sockets.erase(id_);
  state_.app.on_stream_closed(id_);
}

}  // namespace kova::net
