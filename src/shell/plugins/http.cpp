// HTTP client for pages (libsoup 3 on the main loop): fetch prepares a
// request and either takes a small body along as base64 or opens the id a
// larger body is posted under (request_bodies.h); fetch_send takes the body, sends the
// request and answers the response head, fetch_read_body streams the body
// over a page channel, fetch_cancel abandons it. Only the manifest's
// destinations may be reached.
#include <libsoup/soup.h>
#include <sodium.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

#include "shell/core_operations.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/http_scope.h"
#include "shell/log.h"
#include "shell/plugins/plugins.h"
#include "shell/request_bodies.h"

namespace kova::shell {
namespace {

using gtk::GObjectPtr;

struct Request {
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  GObjectPtr<GInputStream> body;
  std::string body_id;  // the id its body is posted under, until fetch_send takes it
  std::optional<std::string> carried_body;  // a small body that came in the message itself
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> sent_body{nullptr, g_bytes_unref};  // kept for a resend
  bool resent = false;
};

// A body this small rides in the message as base64: posting it to its address costs a round trip
// of its own (about 3 ms a request on the two-core test machine), more than carrying it as text.
constexpr std::size_t kMaxCarriedBody = 16 * 1024;

struct HttpClient {
  HttpClient(Shell& s, std::vector<std::string> a) : shell(s), allowed(std::move(a)) {}

  Shell& shell;
  std::vector<std::string> allowed;
  GObjectPtr<SoupSession> session{soup_session_new()};
  GObjectPtr<GTlsDatabase> extra_ca;
  std::map<std::uint64_t, std::shared_ptr<Request>> requests;
  std::uint64_t next_rid = 1;
  std::unordered_set<guint64> answered_connections;  // libsoup's ids of connections that carried an answer

  std::shared_ptr<Request> find(const Args& args, Reply& reply) {
    auto rid = args.u64("rid");
    if (!rid) {
      reply(fail(rid.error()));
      return nullptr;
    }
    const auto it = requests.find(*rid);
    if (it == requests.end()) {
      reply(fail("unknown request " + std::to_string(*rid)));
      return nullptr;
    }
    return it->second;
  }
};

// The local service's own authority is trusted besides the system's.
gboolean accept_certificate(SoupMessage* message, GTlsCertificate* certificate, GTlsCertificateFlags, gpointer data) {
  auto* client = static_cast<HttpClient*>(data);
  if (!client->extra_ca) return FALSE;
  GUri* uri = soup_message_get_uri(message);
  GSocketConnectable* identity = g_network_address_new(g_uri_get_host(uri), static_cast<guint16>(g_uri_get_port(uri)));
  const GTlsCertificateFlags errors = g_tls_database_verify_chain(
      client->extra_ca.get(), certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
      G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
  g_object_unref(identity);
  return errors == 0;
}

// Strict base64 (the standard alphabet, padded): anything else is refused, never guessed at.
Result<std::string> decoded_base64(const std::string& text) {
  std::string bytes(text.size() / 4 * 3, '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                        &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return fail("body.base64 is not base64");
  }
  bytes.resize(size);
  return bytes;
}

// libsoup takes a header as C strings, which would end at a NUL.
bool is_header_text(const nlohmann::json& value) {
  return value.is_string() && value.get_ref<const std::string&>().find('\0') == std::string::npos;
}

// "body": {base64} for a small body carried along; {id, size} for one the page posts to the id's
// address next.
Status open_body(Request& request, const Args& args) {
  const auto* body = args.find("body");
  if (body == nullptr || body->is_null()) return {};
  if (!body->is_object()) return fail("body must be {base64} or {id, size}");
  if (const auto text = body->find("base64"); text != body->end()) {
    if (!text->is_string()) return fail("body.base64 must be a string");
    const std::string& encoded = text->get_ref<const std::string&>();
    const std::string too_large = "a body over 16 KiB is posted to its body address";
    if (encoded.size() > (kMaxCarriedBody + 2) / 3 * 4) return fail(too_large);
    auto bytes = decoded_base64(encoded);
    if (!bytes) return fail(bytes.error());
    if (bytes->size() > kMaxCarriedBody) return fail(too_large);
    request.carried_body = std::move(*bytes);
    return {};
  }
  const auto id = body->find("id");
  const auto size = body->find("size");
  if (id == body->end() || size == body->end() || !id->is_string() || !size->is_number_unsigned()) {
    return fail("body must be {base64} or {id, size}");
  }
  const Status opened = request_bodies().open(id->get<std::string>(), size->get<std::size_t>());
  if (opened) request.body_id = id->get<std::string>();
  return opened;
}

// The carried or posted bytes, once; none when the request has no body.
Result<std::optional<std::string>> take_body(Request& request) {
  if (request.carried_body) return std::exchange(request.carried_body, std::nullopt);
  if (request.body_id.empty()) return std::optional<std::string>();
  auto bytes = request_bodies().take(std::exchange(request.body_id, {}));
  if (!bytes) return fail(bytes.error());
  return std::optional<std::string>(std::move(*bytes));
}

// Hands the body to libsoup without copying it.
Status attach_body(Request& request) {
  auto bytes = take_body(request);
  if (!bytes) return fail(bytes.error());
  if (!*bytes) return {};
  auto* owned = new std::string(std::move(**bytes));
  request.sent_body.reset(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                     [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
  SoupMessage* message = request.message.get();
  const char* type = soup_message_headers_get_content_type(soup_message_get_request_headers(message), nullptr);
  soup_message_set_request_body_from_bytes(message, type, request.sent_body.get());
  return {};
}

Result<nlohmann::json> start_request(HttpClient& client, const Args& args) {
  auto config = args.value("clientConfig");
  if (!config) return fail(config.error());
  const Args fields(**config, "plugin:http|fetch");
  auto method = fields.string("method");
  if (!method) return fail(method.error());
  auto url = fields.string("url");
  if (!url) return fail(url.error());
  if (!url_allowed(client.allowed, *url)) return fail("url not allowed on the configured scope: " + *url);

  auto request = std::make_shared<Request>();
  request->message = GObjectPtr<SoupMessage>(soup_message_new(method->c_str(), url->c_str()));
  if (!request->message) return fail("invalid request: " + *method + " " + *url);
  SoupMessage* message = request->message.get();
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  if (const auto* list = fields.find("headers"); list != nullptr && list->is_array()) {
    for (const auto& pair : *list) {
      if (!pair.is_array() || pair.size() != 2 || !is_header_text(pair[0]) || !is_header_text(pair[1])) {
        return fail("headers must be [name, value] pairs of strings without NUL characters");
      }
      soup_message_headers_append(headers, pair[0].get_ref<const std::string&>().c_str(),
                                  pair[1].get_ref<const std::string&>().c_str());
    }
  }
  if (const auto* data = fields.find("data"); data != nullptr && !data->is_null()) {
    return fail("request bodies travel as \"body\", not as \"data\"");
  }
  if (const Status opened = open_body(*request, args); !opened) return fail(opened.error());
  if (const auto* max = fields.find("maxRedirections"); max != nullptr && max->is_number() && max->get<double>() == 0) {
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  }
  // Every service call is a POST, and libsoup opens a new connection for each request whose
  // method is not idempotent: a TCP and TLS handshake per call (about 12 ms of this process's
  // CPU on the two-core test machine). Marked idempotent, a request may take an idle kept-alive
  // connection instead (libsoup itself resends only by method; see resend_on_new_connection).
  soup_message_add_flags(message, SOUP_MESSAGE_IDEMPOTENT);
  g_signal_connect(message, "accept-certificate", G_CALLBACK(accept_certificate), &client);
  const std::uint64_t rid = client.next_rid++;
  client.requests.emplace(rid, std::move(request));
  return nlohmann::json(rid);
}

nlohmann::json response_head(SoupMessage* message, std::uint64_t rid) {
  nlohmann::json headers = nlohmann::json::array();
  soup_message_headers_foreach(
      soup_message_get_response_headers(message),
      [](const char* name, const char* value, gpointer data) {
        static_cast<nlohmann::json*>(data)->push_back({name, value});
      },
      &headers);
  char* url = g_uri_to_string(soup_message_get_uri(message));
  const char* reason = soup_message_get_reason_phrase(message);
  nlohmann::json head{{"status", soup_message_get_status(message)},
                      {"statusText", reason != nullptr ? reason : ""},
                      {"url", url},
                      {"headers", std::move(headers)},
                      {"rid", rid}};
  g_free(url);
  return head;
}

struct SendState {
  HttpClient* client;
  std::uint64_t rid;
  std::shared_ptr<Request> request;
  Reply reply;
};

void on_sent(GObject* source, GAsyncResult* result, gpointer data);

void send(std::unique_ptr<SendState> state) {
  SoupSession* session = state->client->session.get();
  SoupMessage* message = state->request->message.get();
  GCancellable* cancellable = state->request->cancellable.get();
  soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, on_sent, state.release());
}

// A kept connection the service closed just as a request went out fails that request before any
// answer. libsoup resends only requests of idempotent methods then; a call is sent once more, on a
// new connection, since a service that closed an idle connection has not read what came after.
bool resend_on_new_connection(SendState& state, const GError* error) {
  Request& request = *state.request;
  SoupMessage* message = request.message.get();
  if (request.resent || soup_message_get_status(message) != 0) return false;
  if (error->domain == G_TLS_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return false;
  }
  if (!state.client->answered_connections.contains(soup_message_get_connection_id(message))) return false;
  request.resent = true;
  soup_message_add_flags(message, SOUP_MESSAGE_NEW_CONNECTION);
  if (request.sent_body != nullptr) {
    const char* type = soup_message_headers_get_content_type(soup_message_get_request_headers(message), nullptr);
    soup_message_set_request_body_from_bytes(message, type, request.sent_body.get());
  }
  return true;
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SendState> state(static_cast<SendState*>(data));
  GError* error = nullptr;
  GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (body == nullptr && resend_on_new_connection(*state, error)) {
    log::warn(std::string("a kept connection to the service failed (") + error->message + "); sending on a new one");
    g_error_free(error);
    return send(std::move(state));
  }
  if (body == nullptr) {
    state->client->requests.erase(state->rid);
    state->reply(fail(error->message));
    g_error_free(error);
    return;
  }
  state->client->answered_connections.insert(soup_message_get_connection_id(state->request->message.get()));
  state->request->body = GObjectPtr<GInputStream>(body);
  state->reply(response_head(state->request->message.get(), state->rid));
}

struct ReadState {
  HttpClient* client;
  std::uint64_t rid;
  std::shared_ptr<Request> request;
  std::string window;
  std::uint64_t channel;
  std::uint64_t index = 0;
  Reply reply;
};

void read_next(std::unique_ptr<ReadState> state);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReadState> state(static_cast<ReadState*>(data));
  GError* error = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (chunk == nullptr) {
    state->client->requests.erase(state->rid);
    state->reply(fail(error->message));
    g_error_free(error);
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  std::string message(bytes != nullptr ? bytes : "", size);
  g_bytes_unref(chunk);
  // The last byte flags the message: 1 ends the body, 0 carries a chunk.
  const bool ended = size == 0;
  message += ended ? '\x01' : '\x00';
  state->client->shell.send_channel(state->window, state->channel, state->index++, message);
  if (!ended) return read_next(std::move(state));
  state->client->requests.erase(state->rid);
  state->reply(nlohmann::json(nullptr));
}

void read_next(std::unique_ptr<ReadState> state) {
  GInputStream* body = state->request->body.get();
  GCancellable* cancellable = state->request->cancellable.get();
  g_input_stream_read_bytes_async(body, 64 * 1024, G_PRIORITY_DEFAULT, cancellable, on_read, state.release());
}

}  // namespace

PluginInit http_plugin() {
  return [](PluginContext& ctx) -> Status {
    auto* client = new HttpClient(ctx.shell, ctx.manifest.http_allow);  // lives as long as the process
    if (ctx.manifest.extra_ca_file && std::filesystem::exists(*ctx.manifest.extra_ca_file)) {
      client->extra_ca = GObjectPtr<GTlsDatabase>(g_tls_file_database_new(ctx.manifest.extra_ca_file->c_str(), nullptr));
    }
    auto& router = ctx.router;
    router.add_operation("http", "fetch", [client](const Call& call, Reply reply) {
      reply(start_request(*client, Args(call.args, call.command)));
    });
    router.add_operation("http", "fetch_send", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      if (const Status attached = attach_body(*request); !attached) {
        client->requests.erase(*args.u64("rid"));
        return reply(fail(attached.error()));
      }
      send(std::make_unique<SendState>(SendState{client, *args.u64("rid"), request, std::move(reply)}));
    });
    router.add_operation("http", "fetch_read_body", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      const auto* channel_arg = args.find("streamChannel");
      const auto channel = channel_arg != nullptr ? channel_id(*channel_arg) : std::nullopt;
      if (!channel) return reply(args.invalid("streamChannel", "expected a channel"));
      if (!request->body) return reply(fail("the request has not been sent"));
      read_next(std::make_unique<ReadState>(
          ReadState{client, *args.u64("rid"), request, call.window, *channel, 0, std::move(reply)}));
    });
    router.add_operation("http", "fetch_cancel", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      g_cancellable_cancel(request->cancellable.get());
      request_bodies().forget(request->body_id);
      client->requests.erase(*args.u64("rid"));
      reply(nlohmann::json(nullptr));
    });
    return {};
  };
}

}  // namespace kova::shell
