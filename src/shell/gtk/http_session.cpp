#include "shell/gtk/http_session.h"

#include <libsoup/soup.h>

#include <unordered_set>

#include "shell/gtk/gobject_ptr.h"
#include "shell/log.h"

namespace kova::shell::gtk {

struct HttpSessionState {
  GObjectPtr<SoupSession> session{soup_session_new()};
  GObjectPtr<GTlsDatabase> extra_ca;
  std::unordered_set<guint64> answered_connections;  // libsoup's ids of connections that carried an answer
};

namespace {

// One request, shared by its exchange and the calls it has in flight.
struct Request {
  std::shared_ptr<HttpSessionState> session;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  GObjectPtr<GInputStream> body;
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> sent_body{nullptr, g_bytes_unref};  // kept for a resend
  bool resent = false;
};

// The local service's own authority is trusted besides the system's.
gboolean accept_certificate(SoupMessage* message, GTlsCertificate* certificate, GTlsCertificateFlags, gpointer data) {
  auto* session = static_cast<HttpSessionState*>(data);
  if (!session->extra_ca) return FALSE;
  GUri* uri = soup_message_get_uri(message);
  GSocketConnectable* identity = g_network_address_new(g_uri_get_host(uri), static_cast<guint16>(g_uri_get_port(uri)));
  const GTlsCertificateFlags errors = g_tls_database_verify_chain(
      session->extra_ca.get(), certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
      G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
  g_object_unref(identity);
  return errors == 0;
}

void set_body(Request& request) {
  SoupMessage* message = request.message.get();
  const char* type = soup_message_headers_get_content_type(soup_message_get_request_headers(message), nullptr);
  soup_message_set_request_body_from_bytes(message, type, request.sent_body.get());
}

// Hands the body to libsoup without copying it.
void attach_body(Request& request, std::string body) {
  auto* owned = new std::string(std::move(body));
  request.sent_body.reset(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                     [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
  set_body(request);
}

HttpResponseHead response_head(SoupMessage* message) {
  HttpResponseHead head;
  soup_message_headers_foreach(
      soup_message_get_response_headers(message),
      [](const char* name, const char* value, gpointer data) {
        static_cast<HttpHeaders*>(data)->emplace_back(name, value);
      },
      &head.headers);
  char* url = g_uri_to_string(soup_message_get_uri(message));
  head.url = url;
  g_free(url);
  const char* reason = soup_message_get_reason_phrase(message);
  head.status = soup_message_get_status(message);
  head.status_text = reason != nullptr ? reason : "";
  return head;
}

struct SendCall {
  std::shared_ptr<Request> request;
  std::function<void(Result<HttpResponseHead>)> on_head;
};

void on_sent(GObject* source, GAsyncResult* result, gpointer data);

void send_async(std::unique_ptr<SendCall> call) {
  Request& request = *call->request;
  soup_session_send_async(request.session->session.get(), request.message.get(), G_PRIORITY_DEFAULT,
                          request.cancellable.get(), on_sent, call.release());
}

// A kept connection the service closed just as a request went out fails that request before any
// answer. libsoup resends only requests of idempotent methods then; a call is sent once more, on a
// new connection, since a service that closed an idle connection has not read what came after.
bool resend_on_new_connection(Request& request, const GError* error) {
  SoupMessage* message = request.message.get();
  if (request.resent || soup_message_get_status(message) != 0) return false;
  if (error->domain == G_TLS_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return false;
  }
  if (!request.session->answered_connections.contains(soup_message_get_connection_id(message))) return false;
  request.resent = true;
  soup_message_add_flags(message, SOUP_MESSAGE_NEW_CONNECTION);
  if (request.sent_body != nullptr) set_body(request);
  return true;
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SendCall> call(static_cast<SendCall*>(data));
  Request& request = *call->request;
  GError* error = nullptr;
  GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (body == nullptr && resend_on_new_connection(request, error)) {
    log::warn(std::string("a kept connection to the service failed (") + error->message + "); sending on a new one");
    g_error_free(error);
    return send_async(std::move(call));
  }
  if (body == nullptr) {
    Error failed{error->message};
    g_error_free(error);
    return call->on_head(failed);
  }
  request.session->answered_connections.insert(soup_message_get_connection_id(request.message.get()));
  request.body = GObjectPtr<GInputStream>(body);
  call->on_head(response_head(request.message.get()));
}

struct ReadCall {
  std::shared_ptr<Request> request;
  std::function<void(Result<std::string>)> on_piece;
};

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReadCall> call(static_cast<ReadCall*>(data));
  GError* error = nullptr;
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (piece == nullptr) {
    Error failed{error->message};
    g_error_free(error);
    return call->on_piece(failed);
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece, &size));
  std::string text(bytes != nullptr ? bytes : "", size);
  g_bytes_unref(piece);
  call->on_piece(std::move(text));
}

class SoupExchange final : public HttpExchange {
 public:
  explicit SoupExchange(std::shared_ptr<Request> request) : request_(std::move(request)) {}

  void send(std::optional<std::string> body, std::function<void(Result<HttpResponseHead>)> on_head) override {
    if (body) attach_body(*request_, std::move(*body));
    send_async(std::make_unique<SendCall>(SendCall{request_, std::move(on_head)}));
  }

  void read(std::function<void(Result<std::string>)> on_piece) override {
    g_input_stream_read_bytes_async(request_->body.get(), 64 * 1024, G_PRIORITY_DEFAULT, request_->cancellable.get(),
                                    on_read, new ReadCall{request_, std::move(on_piece)});
  }

  void cancel() override { g_cancellable_cancel(request_->cancellable.get()); }

 private:
  std::shared_ptr<Request> request_;
};

}  // namespace

HttpSession::HttpSession(const std::optional<std::filesystem::path>& extra_ca_file)
    : state_(std::make_shared<HttpSessionState>()) {
  if (extra_ca_file && std::filesystem::exists(*extra_ca_file)) {
    state_->extra_ca = GObjectPtr<GTlsDatabase>(g_tls_file_database_new(extra_ca_file->c_str(), nullptr));
  }
}

HttpSession::~HttpSession() = default;

Result<std::unique_ptr<HttpExchange>> HttpSession::open(const HttpRequest& http) {
  auto request = std::make_shared<Request>();
  request->session = state_;
  request->message = GObjectPtr<SoupMessage>(soup_message_new(http.method.c_str(), http.url.c_str()));
  if (!request->message) return fail("invalid request: " + http.method + " " + http.url);
  SoupMessage* message = request->message.get();
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : http.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  if (!http.follow_redirects) soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  // Every service call is a POST, and libsoup opens a new connection for each request whose
  // method is not idempotent: a TCP and TLS handshake per call (about 12 ms of this process's
  // CPU on the two-core test machine). Marked idempotent, a request may take an idle kept-alive
  // connection instead (libsoup itself resends only by method; see resend_on_new_connection).
  soup_message_add_flags(message, SOUP_MESSAGE_IDEMPOTENT);
  g_signal_connect(message, "accept-certificate", G_CALLBACK(accept_certificate), state_.get());
  return std::unique_ptr<HttpExchange>(std::make_unique<SoupExchange>(std::move(request)));
}

}  // namespace kova::shell::gtk
